#pragma once
// The desktop's share sheet: a sheet over the window with the subject, the text and the link, a button
// that copies them to the clipboard (counted as shared) and one that closes it (not shared).

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/share.h"

namespace tolvane {

class QtShareSheet : public QObject, public ShareSheet {
    Q_OBJECT
    Q_PROPERTY(bool open READ open NOTIFY changed)
    Q_PROPERTY(QString subject READ subject NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString link READ link NOTIFY changed)
  public:
    // `sink` hears "share: SUBJECT | TEXT | LINK" for every share.
    explicit QtShareSheet(std::function<void(const std::string&)> sink, QObject* parent = nullptr);

    void Share(ShareContent content) override;
    void Pump() override;

    bool open() const { return open_; }
    QString subject() const { return QString::fromStdString(content_.subject); }
    QString text() const { return QString::fromStdString(content_.text); }
    QString link() const { return QString::fromStdString(content_.link); }

    // What the copy button puts on the clipboard: the subject, then the text and the link.
    static QString ClipboardText(const ShareContent& content);

    // The sheet's two buttons.
    Q_INVOKABLE void copyToClipboard();
    Q_INVOKABLE void dismiss();

  signals:
    void changed();

  private:
    void Close(ShareResult result, const std::string& app);

    std::function<void(const std::string&)> sink_;
    bool open_ = false;
    ShareContent content_;
    struct Pending {
        std::function<void(ShareResult, const std::string&)> handler;
        ShareResult result;
        std::string app;
    };
    std::vector<Pending> results_;
};

}  // namespace tolvane
