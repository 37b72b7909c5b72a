// Every character of every language file is drawn by a font the machine has: a script without a font
// shows as empty boxes in the window, so it fails here instead.

#include <gtest/gtest.h>

#include <QChar>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <map>
#include <set>
#include <vector>

namespace tolvane {
namespace {

// Drawn characters only: line feeds, blanks and joiners need no glyph of their own.
bool NeedsGlyph(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Space:
            return false;
        default:
            return true;
    }
}

TEST(Fonts, CoverEveryCharacterOfEveryLanguageFile) {
    std::map<char32_t, std::set<QString>> needed;  // character to the files that hold it
    const QDir dir(TOLVANE_LANGUAGES_DIR);
    const QStringList files = dir.entryList({"*.txt"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        for (char32_t c : QString::fromUtf8(file.readAll()).toUcs4())
            if (NeedsGlyph(c)) needed[c].insert(name);
    }

    // Each family is opened once, on first need; the ones that already served are asked first.
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty()) << "no font is installed";
    std::vector<QRawFont> opened(families.size());
    std::vector<QRawFont> serving;
    auto covered = [&](char32_t c) {
        for (const QRawFont& f : serving)
            if (f.supportsCharacter(c)) return true;
        for (qsizetype i = 0; i < families.size(); ++i) {
            if (!opened[i].isValid()) opened[i] = QRawFont::fromFont(QFont(families[i]));
            if (opened[i].isValid() && opened[i].supportsCharacter(c)) {
                serving.push_back(opened[i]);
                return true;
            }
        }
        return false;
    };
    for (const auto& [c, in] : needed)
        EXPECT_TRUE(covered(c)) << "U+"
                                << QString::number(c, 16).toUpper().rightJustified(4, '0').toStdString()
                                << " in " << QStringList(in.begin(), in.end()).join(", ").toStdString();
}

}  // namespace
}  // namespace tolvane
