import QtQuick
import QtWebEngine
import QtWebChannel

// One page in the web engine. The page reaches the app with tolvane.postMessage(text): the shell's start-up
// script defines it in every page and carries it over the web channel to `page`. Each view has a profile of
// its own, kept in memory only (nothing of the donation page stays on disk) and released with the view.
WebEngineView {
    id: view
    property var page
    profile: ownProfile
    WebEngineProfile { id: ownProfile; offTheRecord: true }
    url: page ? page.url : ""
    zoomFactor: page ? page.zoom : 1
    backgroundColor: page && page.transparent ? "transparent" : "white"
    webChannel: channel
    Component.onCompleted: userScripts.collection = [
        { name: "qwebchannel", sourceUrl: "qrc:/qtwebchannel/qwebchannel.js",
          injectionPoint: WebEngineScript.DocumentCreation, worldId: WebEngineScript.MainWorld },
        { name: "tolvane", sourceUrl: "qrc:/Tolvane/bridge.js",
          injectionPoint: WebEngineScript.DocumentCreation, worldId: WebEngineScript.MainWorld }
    ]

    WebChannel { id: channel }
    onPageChanged: if (page) {
        if (page.userAgent.length > 0) profile.httpUserAgent = page.userAgent
        channel.registerObject("tolvaneBridge", page.bridge)
        page.scriptsPending.connect(runPending)
        runPending()
    }
    function runPending() {
        for (const script of page.takeScripts()) view.runJavaScript(script)
    }
    onLoadingChanged: function(request) {
        if (!page) return
        if (request.status === WebEngineView.LoadStartedStatus) page.loadStarted(request.url)
        else if (request.status === WebEngineView.LoadSucceededStatus) page.loadFinished(request.url)
        else if (request.status === WebEngineView.LoadFailedStatus) page.loadFailed(request.errorString)
    }
}
