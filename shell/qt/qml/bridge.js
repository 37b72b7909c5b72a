// Defines tolvane.postMessage(text) in every page, before the page's own scripts run. Messages sent before
// the web channel is up wait in order and go as soon as it is.
(function () {
    var queue = [];
    var target = null;
    window.tolvane = {
        postMessage: function (message) {
            message = String(message);
            if (target) target.postMessage(message);
            else queue.push(message);
        }
    };
    new QWebChannel(qt.webChannelTransport, function (channel) {
        target = channel.objects.tolvaneBridge;
        queue.forEach(function (m) { target.postMessage(m); });
        queue = [];
    });
})();
