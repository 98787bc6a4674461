/*
 * Looks up installed fonts and measures text and faces for dialogs. InstalledFamilies is the one
 * way to the font list, from a replaceable source or from Qt, and both look-ups and the combo box
 * go through it. The look-ups keep answers in two static maps keyed by the name asked for, which
 * are emptied when the source changes. FitFontHeight measures a face through the font metrics,
 * while the extents come from MeasureText.
 */
#include "platform/gui/font_utils.h"

#include "platform/gui/dpi_scaler.h"
#include "platform/gui/draw_text.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace {

using platform::gui::LogFont;

constexpr std::size_t kCacheLimit = 25;

FontFamilySource& Source()
{
    static FontFamilySource source;
    return source;
}

std::vector<InstalledFontFamily> InstalledFamilies()
{
    if (Source())
        return Source()();
    std::vector<InstalledFontFamily> families;
    // Without a GUI application object there is no font list: no face is installed.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return families;
    for (const QString& family : QFontDatabase::families()) {
        const auto systems = QFontDatabase::writingSystems(family);
        families.push_back({family.toStdString(), systems.contains(QFontDatabase::Symbol)});
    }
    return families;
}

bool SameFace(std::string_view a, std::string_view b)
{
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) == 0;
}

template <class Map, class Value>
void CacheEntry(Map& cache, const std::string& key, Value value)
{
    // The whole map is dropped at once, so references into it die here; the look-ups copy values
    // out and hold none across this call.
    if (cache.size() > kCacheLimit)
        cache.clear();
    cache[key] = std::move(value);
}

std::map<std::string, LogFont>& FaceCache()
{
    static std::map<std::string, LogFont> cache;
    return cache;
}

std::map<std::string, bool>& SymbolCache()
{
    static std::map<std::string, bool> cache;
    return cache;
}

// The height DrawText gives "XyX" in the face at character height `height`.
int MeasuredHeight(std::string_view face, int height)
{
    LogFont record;
    // Negative asks for a character height. A positive value would be taken as the cell height,
    // which is the very thing measured here. No text is laid out: the result is the cell height of
    // the font.
    record.lfHeight = -height;
    record.lfWeight = platform::gui::FW_NORMAL;
    record.lfQuality = platform::gui::CLEARTYPE_QUALITY;
    record.lfFaceName = std::string(face);
    return platform::gui::TextMetricsOf(platform::gui::FontFromLogFont(record)).tmHeight;
}

} // namespace

void SetFontFamilySource(FontFamilySource source)
{
    Source() = std::move(source);
    // The cached answers came from the previous source and would otherwise outlive it.
    ClearFontCaches();
}

void ClearFontCaches()
{
    FaceCache().clear();
    SymbolCache().clear();
}

void GetMessageFont(LogFont& font, int& pointSize)
{
    const int dpiY = ScreenDpiScaler().DpiY();
    // The same DPI serves both conversions, so they cancel out: a 9 point font at 96 DPI has
    // height 12, and 12 * 72 / 96 is 9 again.
    font = platform::gui::LogFontFromFont(QApplication::font("QMessageBox"), dpiY);
    // The sign is lost here: FontFromLogFont reads a positive height as a cell height, so a caller
    // that builds a font from this record has to negate it first.
    font.lfHeight = std::abs(font.lfHeight);
    pointSize = static_cast<std::int16_t>(MulDiv(font.lfHeight, 72, dpiY));
}

bool GetMessageFontInfo(std::string& face, int& height, int& pointSize)
{
    LogFont font;
    GetMessageFont(font, pointSize);
    face = font.lfFaceName;
    height = font.lfHeight;
    return !face.empty();
}

bool FindFontCached(LogFont& font, std::string_view face, QWidget*)
{
    // The key is the spelling as given, so "tahoma" and "Tahoma" fill two entries although both
    // match the same family.
    const std::string key(face);
    if (const auto cached = FaceCache().find(key); cached != FaceCache().end()) {
        font = cached->second;
        return true;
    }
    for (const InstalledFontFamily& family : InstalledFamilies()) {
        if (!SameFace(family.face, face))
            continue;
        LogFont found;
        // Eight points as a character height: at 96 DPI 8 * 96 / 72 rounds to 11, stored as -11. A
        // cached record keeps the DPI of its first look-up.
        found.lfHeight = -MulDiv(8, ScreenDpiScaler().DpiY(), 72);
        found.lfWeight = platform::gui::FW_NORMAL;
        found.lfCharSet = family.symbol ? platform::gui::SYMBOL_CHARSET : platform::gui::DEFAULT_CHARSET;
        found.lfQuality = platform::gui::CLEARTYPE_QUALITY;
        // The record carries the spelling of the font list, not the caller's.
        found.lfFaceName = family.face;
        CacheEntry(FaceCache(), key, found);
        font = found;
        return true;
    }
    // A miss leaves font as it was and is not remembered, so a face registered later is found by
    // the next call.
    return false;
}

bool IsSymbolFontInstalled(std::string_view face, QWidget*)
{
    const std::string key(face);
    if (const auto cached = SymbolCache().find(key); cached != SymbolCache().end())
        return cached->second;
    bool installed = false;
    for (const InstalledFontFamily& family : InstalledFamilies())
        installed = installed || (family.symbol && SameFace(family.face, face));
    // A negative answer is kept as well, so after registering a symbol font call ClearFontCaches
    // to have the list asked again.
    CacheEntry(SymbolCache(), key, installed);
    return installed;
}

int FillFontComboBox(QComboBox& comboBox, QWidget*)
{
    comboBox.clear();
    std::string previous;
    for (const InstalledFontFamily& family : InstalledFamilies()) {
        // Only neighbours are compared, so equal names further apart both stay. The count check
        // lets the first entry through even if its name is empty, like previous.
        if (comboBox.count() > 0 && SameFace(family.face, previous))
            continue;
        comboBox.addItem(QString::fromStdString(family.face));
        previous = family.face;
    }
    return comboBox.count();
}

int FitFontHeight(std::string_view face, int targetHeight, QWidget*)
{
    // Heights are searched within this range, so a face whose measure does not
    // grow with its size still ends the search.
    constexpr int kLargest = 2048;
    if (targetHeight < 1)
        return 1;
    const int atTwenty = MeasuredHeight(face, 20);
    // A first guess by proportion: if size 20 measures 24 and the target is 36, it starts at 20 *
    // 36 / 24 = 30. A face that measures 0 starts at the target itself.
    int height = atTwenty > 0 ? MulDiv(20, targetHeight, atTwenty) : targetHeight;
    height = std::clamp(height, 1, kLargest);
    // Rounding can put the guess off either way, so step down until it fits, then up while the
    // next size still fits. After a step down the size above is known to be too tall, so the
    // second loop stops at once.
    while (height > 1 && MeasuredHeight(face, height) > targetHeight)
        --height;
    while (height < kLargest && MeasuredHeight(face, height + 1) <= targetHeight)
        ++height;
    return height;
}

QSize TextExtentWithFont(const QFont& font, std::string_view text, QWidget*)
{
    return MeasureText(font, text, DT_NOPREFIX).size();
}

QSize TextExtent(QPainter& painter, std::string_view text)
{
    return MeasureText(painter.font(), text, DT_NOPREFIX).size();
}
