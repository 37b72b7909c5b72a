#include "shell/qt/platform/QtShareSheet.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/linux/event_sink.h"

namespace tolvane {

QtShareSheet::QtShareSheet(std::function<void(const std::string&)> sink, QObject* parent)
    : QObject(parent), sink_(std::move(sink)) {}

void QtShareSheet::Share(ShareContent content) {
    if (sink_) sink_(event_line::Share(content));
    // A second share replaces a sheet still open, as a phone does; the first one was not shared.
    if (open_) Close(ShareResult::NotShared, "");
    content_ = std::move(content);
    open_ = true;
    emit changed();
}

QString QtShareSheet::ClipboardText(const ShareContent& content) {
    QString out = QString::fromStdString(content.subject);
    QString body = QString::fromStdString(content.text);
    if (!content.link.empty()) body += (body.isEmpty() ? "" : " ") + QString::fromStdString(content.link);
    if (!body.isEmpty()) out += (out.isEmpty() ? "" : "\n") + body;
    return out;
}

void QtShareSheet::copyToClipboard() {
    if (!open_) return;
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(ClipboardText(content_));
    Close(ShareResult::Shared, "Clipboard");
}

void QtShareSheet::dismiss() {
    if (open_) Close(ShareResult::NotShared, "");
}

void QtShareSheet::Close(ShareResult result, const std::string& app) {
    // The result reaches the app from the frame loop, never from inside a click of the sheet.
    results_.push_back({std::move(content_.onResult), result, app});
    content_ = {};
    open_ = false;
    emit changed();
}

void QtShareSheet::Pump() {
    auto batch = std::move(results_);
    results_.clear();
    for (auto& r : batch)
        if (r.handler) r.handler(r.result, r.app);
}

}  // namespace tolvane
