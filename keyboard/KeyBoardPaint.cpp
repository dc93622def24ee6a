// The paint entry and what both layouts share: the off-screen picture, the key pictures, the
// label font, the markers and their titles.
#include "keyboard/KeyBoard.h"
#include "keyboard/KeyColours.h"
#include "keyboard/KeyTexts.h"
#include "keyboard/MarkerPlan.h"
#include "keyboard/PaintOps.h"
#include "keyboard/TextFit.h"
#include "settings/Prefs.h"
#include "theory/Numbers.h"
#include "widgets/WoodLoader.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace {

// Clears a flag however the scope ends, so that an exception during a paint never leaves the
// view unable to paint again.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

} // namespace

void KeyBoard::paintEvent(QPaintEvent* event)
{
    // A repaint that asks for more than the keys whose state changed (an exposure, a window's
    // update()) redraws the markers too.
    if (!(event->region() - dirty_).isEmpty())
        needsCompose_ = true;
    QPainter g(this);
    MyRefresh(g);
    if (!drawingOn_ && !offPic_.isNull())
        g.drawImage(QPoint(0, 0), offPic_);
}

// Draws the keyboard into OffPic and OffPic onto g. The bare keyboard (background, keys,
// labels) is drawn once for a size, pixel ratio, layout and look; a paint copies it and draws
// the pressed and outlined keys and the markers over it, or, when only some keys changed (a
// MIDI note, a click, the blink), redraws just their columns.
void KeyBoard::MyRefresh(QPainter& g)
{
    if (!drawingOn_ || isRefreshing_)
        return;
    FlagGuard refreshing(isRefreshing_);
    if (in_.layout != 0 && in_.layout != 1)
        return;
    blinkPhase_ = !blinkPhase_;
    const qreal ratio = g.device() ? g.device()->devicePixelRatioF() : devicePixelRatioF();
    if (EnsureBare(ratio) || needsCompose_ || offPic_.isNull())
        Compose();
    else
        RedrawKeys(dirty_ + BlinkArea());
    dirty_ = QRegion();
    if (!offPic_.isNull())
        g.drawImage(QPoint(0, 0), offPic_);
}

KeyBoard::BareLook KeyBoard::CurrentBareLook(qreal ratio) const
{
    BareLook look;
    look.size = size();
    look.ratio = ratio;
    look.layout = in_.layout;
    look.malletPianoOrder = in_.malletPianoOrder;
    look.nbOctaves = in_.octaveCount;
    look.flats = flats_;
    look.noteShape = look_.NoteShape;
    look.background = prefs_.Pref_HVBackGroundColor;
    look.showKeyNumber = prefs_.Pref_ShowKeyNumber;
    look.showNote = prefs_.Pref_ShowNote;
    look.labelFont = prefs_.Pref_HVFont;
    look.labelSize = prefs_.Pref_HVFontSize;
    look.pianoStartingOctave = prefs_.HV_PianoStartingOctave;
    look.malletStartingOctave = prefs_.HV_MalletStartingOctave;
    look.woodOrColour = prefs_.Pref_VibKeyUseWoodOrColor;
    look.wood = prefs_.Pref_VibHVKeyWood;
    look.woodsLoaded = WoodLoader::PBlobPict().size();
    look.barColour = prefs_.Pref_VibHVKeyColor;
    return look;
}

// Draws the bare keyboard when what it shows has changed; true when it did.
bool KeyBoard::EnsureBare(qreal ratio)
{
    const BareLook look = CurrentBareLook(ratio);
    if (!bare_.isNull() && look == bareLook_)
        return false;
    bareLook_ = look;
    const hv::KeyOrder order = in_.malletPianoOrder ? hv::KeyOrder::FromC : hv::KeyOrder::FromF;
    geometry_ = in_.layout == 0 ? hv::PianoGeometry(width(), height(), in_.octaveCount)
                                : hv::MalletGeometry(width(), height(), in_.octaveCount, order);
    bare_ = hv::NewPicture(width(), height(), ratio);
    labels_.clear();
    pendingLabels_.clear();
    if (bare_.isNull())
        return true;
    if (in_.layout == 0) {
        BuildPianoPictures();
        // White-key numbers sit between the black keys and the white markers.
        numberBand_ = 10 + (look_.NoteShape == 0 ? 3 : 1) - (geometry_.OffSetV + 1);
    } else {
        BuildMalletPictures();
        if (prefs_.Pref_VibKeyUseWoodOrColor == 0)
            BuildMalletTexture();
    }
    QPainter og;
    const hv::PainterSlot slot(og_, og);
    BeginPainting(og, bare_);
    pass_ = {QRegion(rect()), true, false, true, false};
    DrawKeyboard(og);
    DrawLabels(og);
    return true;
}

void KeyBoard::BeginPainting(QPainter& og, QImage& picture)
{
    og.begin(&picture);
    og.setRenderHint(QPainter::Antialiasing, false);
    og.setRenderHint(QPainter::TextAntialiasing, true);
}

void KeyBoard::DrawKeyboard(QPainter& og)
{
    if (in_.layout == 0)
        DisplayAsAPiano(og);
    else
        DisplayAsMallet(og);
}

// The bare picture with the pressed and outlined keys and every marker over it.
void KeyBoard::Compose()
{
    offPic_ = bare_;
    keys_.assign(static_cast<std::size_t>(std::max(in_.octaveCount, 0) * 12 + 2), Key());
    keyTexts_.clear();
    for (const DrawnLabel& label : labels_)
        keyTexts_.push_back(label.text);
    if (offPic_.isNull())
        return;
    QPainter og;
    const hv::PainterSlot slot(og_, og);
    BeginPainting(og, offPic_);
    QRegion stateful = QRegion(KeyArea(keyClicked_)) + KeyArea(plan_.KeySelected);
    for (const int n : midiKeyPressed_)
        stateful += KeyArea(n);
    if (!stateful.isEmpty()) {
        RedrawBodies(og, stateful);
        og.setClipping(false);
    }
    pass_ = {QRegion(rect()), false, false, false, true};
    DrawKeyboard(og);
    ShowMarkers(QRegion(rect()), true);
    needsCompose_ = false;
}

// The columns of the keys whose state changed, drawn again with everything over them.
void KeyBoard::RedrawKeys(const QRegion& region)
{
    if (region.isEmpty())
        return;
    QPainter og;
    const hv::PainterSlot slot(og_, og);
    BeginPainting(og, offPic_);
    RedrawBodies(og, region);
    ShowMarkers(region, false);
}

// Background, keys in their state and labels inside region, clipped to it.
void KeyBoard::RedrawBodies(QPainter& og, const QRegion& region)
{
    og.setClipRegion(region);
    pass_ = {region, true, true, false, false};
    DrawKeyboard(og);
    for (const DrawnLabel& label : labels_) {
        if (!region.intersects(label.text.rect))
            continue;
        og.setFont(label.font);
        for (const DrawnLine& line : label.lines)
            hv::DrawString(og, line.string, line.x, line.baseline, label.text.colour);
    }
}

bool KeyBoard::Touches(const QRect& area) const
{
    return pass_.drawBodies && pass_.region.intersects(area);
}

QRegion KeyBoard::BlinkArea() const
{
    if (in_.blinkingNote == hv::kNoBlinkingNote)
        return {};
    return KeyArea(plan_.KeySelected);
}

QRect KeyBoard::KeyArea(int n) const
{
    const hv::KeyboardGeometry& geo = geometry_;
    if (n < 1 || n > std::max(in_.octaveCount, 0) * 12 + 1 || geo.KeyWidth <= 0)
        return {};
    const hv::KeyOrder order
        = in_.layout == 1 && !in_.malletPianoOrder ? hv::KeyOrder::FromF : hv::KeyOrder::FromC;
    const int octave = (n - 1) / 12;
    const int offset = n - octave * 12;
    const auto& naturals = hv::NaturalOffsets(order);
    for (std::size_t slot = 0; slot < naturals.size(); ++slot) {
        if (naturals[slot] == offset)
            return {static_cast<int>(slot) * geo.KeyWidth + geo.OffSetH + octave * geo.OctaveWidth, 0,
                    geo.KeyWidth, height()};
    }
    const auto& accidentals = hv::AccidentalOffsets(order);
    for (std::size_t k = 0; k < accidentals.size(); ++k) {
        if (accidentals[k] == offset) {
            const int seam = hv::AccidentalSeams(order)[k];
            // One column more: the pressed mallet bar reaches one pixel past its width.
            return {hv::AccidentalLeft(geo, octave * 7 + seam), 0, geo.KeyWidthBlack + 1, height()};
        }
    }
    return {};
}

void KeyBoard::MarkKeyChanged(int n)
{
    const QRect area = KeyArea(n);
    if (area.isEmpty())
        return;
    dirty_ += area;
    update(area);
}

const QFontMetrics& KeyBoard::Metrics(const QFont& font)
{
    const QString key = font.key();
    auto it = metrics_.find(key);
    if (it == metrics_.end())
        it = metrics_.emplace(key, QFontMetrics(font)).first;
    return it->second;
}

void KeyBoard::QueueLabel(KeyText::Kind kind, int key, const QString& text, const QStringList& shorter,
                          const LabelPlace& place, const QColor& colour)
{
    pendingLabels_.push_back({kind, key, text, shorter, place, colour});
}

QSize KeyBoard::LabelExtent(const QString& text, int size)
{
    const QFontMetrics& m = Metrics(hv::LabelFont(prefs_.Pref_HVFont, size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, m.horizontalAdvance(line));
    return {width, m.ascent() + m.descent() + (static_cast<int>(lines.size()) - 1) * m.lineSpacing()};
}

// The labels of one kind on white or on black keys, each with its forms and room: its key's
// width between the insets, and for the numbers under the black keys the band above the
// markers.
std::vector<hv::TextRoom> KeyBoard::LabelRooms(KeyText::Kind kind, bool onBlackKey) const
{
    std::vector<hv::TextRoom> rooms;
    for (const PendingLabel& label : pendingLabels_) {
        if (label.kind != kind || label.place.onBlackKey != onBlackKey)
            continue;
        const int height = label.place.belowBlackKeys ? numberBand_ : std::numeric_limits<int>::max();
        rooms.push_back({QStringList{label.text} + label.shorter,
                         QSize(label.place.width - 2 * label.place.inset, height)});
    }
    return rooms;
}

// The queued key numbers and note names, each kind at one size and in one form on white keys
// and one on black keys (hv::FitTogether), centred on their keys; a label's lines stand over
// its baseline.
void KeyBoard::DrawLabels(QPainter& og)
{
    for (const KeyText::Kind kind : {KeyText::Kind::KeyNumber, KeyText::Kind::NoteName}) {
        for (const bool onBlackKey : {false, true}) {
            const std::vector<hv::TextRoom> rooms = LabelRooms(kind, onBlackKey);
            // Numbers are measured by their digits' ink, which is what the band must hold.
            const hv::GroupFit fit = hv::FitTogether(
                rooms, prefs_.Pref_HVFontSize, hv::kSmallestLabelSize, [&](const QString& text, int size) {
                    const QSize extent = LabelExtent(text, size);
                    if (kind != KeyText::Kind::KeyNumber)
                        return extent;
                    const QFontMetrics& m = Metrics(hv::LabelFont(prefs_.Pref_HVFont, size));
                    return QSize(extent.width(), m.tightBoundingRect(QStringLiteral("0123456789")).height());
                });
            if (fit.form < 0)
                continue;
            const QFont font = hv::LabelFont(prefs_.Pref_HVFont, fit.size);
            const QFontMetrics& m = Metrics(font);
            const QRect digits = m.tightBoundingRect(QStringLiteral("0123456789"));
            og.setFont(font);
            std::size_t next = 0;
            for (const PendingLabel& label : pendingLabels_) {
                if (label.kind != kind || label.place.onBlackKey != onBlackKey)
                    continue;
                const QStringList lines = fit.Of(rooms[next++]).split(QLatin1Char('\n'));
                const LabelPlace& place = label.place;
                const int lastBaseline = place.belowBlackKeys ? place.y - digits.top() : place.y;
                DrawnLabel drawn{{kind, label.key, QRect(), label.colour}, font, {}};
                for (int i = 0; i < lines.size(); ++i) {
                    const int advance = m.horizontalAdvance(lines[i]);
                    const int x = place.left + hv::Int((place.width - advance) / 2.0);
                    const int baseline
                        = lastBaseline - (static_cast<int>(lines.size()) - 1 - i) * m.lineSpacing();
                    hv::DrawString(og, lines[i], x, baseline, label.colour);
                    const QRect box = kind == KeyText::Kind::KeyNumber
                        ? QRect(x, baseline + digits.top(), advance, digits.height())
                        : QRect(x, baseline - m.ascent(), advance, m.ascent() + m.descent());
                    drawn.text.rect |= box;
                    drawn.lines.push_back({lines[i], x, baseline});
                }
                labels_.push_back(drawn);
            }
        }
    }
    pendingLabels_.clear();
}

bool KeyBoard::IsPressed(int n) const
{
    return pass_.withState && (n == keyClicked_ || midiKeyPressed_.contains(n));
}

QColor KeyBoard::MarkerColour(int colourIndex) const
{
    if (colourIndex < 0 || colourIndex >= look_.TabColor.size())
        return QColor(0, 0, 0);
    return look_.TabColor[colourIndex];
}

// The markers of the plan whose area meets region; the blinking one is hidden every other
// paint. record keeps where the titles went.
void KeyBoard::ShowMarkers(const QRegion& region, bool record)
{
    const int last = static_cast<int>(keys_.size()) - 1;
    for (int i = 1; i <= last; ++i) {
        Key& key = keys_[static_cast<std::size_t>(i)];
        const bool blinkedOff
            = in_.blinkingNote != hv::kNoBlinkingNote && i == plan_.KeySelected && blinkPhase_;
        key.Visible = plan_.IsMarked(i) && !blinkedOff;
        if (in_.markerMode == 3 && i < static_cast<int>(plan_.orderNumber.size())
            && plan_.orderNumber[static_cast<std::size_t>(i)] > 0)
            key.name = QString::number(plan_.orderNumber[static_cast<std::size_t>(i)]);
        DrawKey(i, region, record);
    }
}

// The area a marker fills: wider than the key's marker record on white keys.
QRect KeyBoard::MarkerShape(const Key& key) const
{
    if (!key.IsWhite)
        return {key.x - 3, key.y + 1, key.width + 6, key.height - 2};
    return {key.x - 8, key.y + (look_.NoteShape == 0 ? 3 : 1), key.width + 15, key.height - 2};
}

void KeyBoard::DrawKey(int n, const QRegion& region, bool record)
{
    if (n < 0 || n >= static_cast<int>(keys_.size()))
        return;
    const Key& key = keys_[static_cast<std::size_t>(n)];
    if (!key.Visible)
        return;
    QPainter& og = *og_;
    const QRect shape = MarkerShape(key);

    // The title at the marker font size or smaller, down to the smallest readable size, inside
    // the marker; then the accidental under the letter; a marker too narrow even for that goes
    // without.
    const QRect room = shape.adjusted(1, 0, -1, 0);
    QRect box;
    std::vector<DrawnLine> lines;
    QFont font;
    QStringList forms{key.name};
    if (hv::StackedName(key.name) != key.name)
        forms.append(hv::StackedName(key.name));
    for (const QString& form : forms) {
        const QStringList parts = form.split(QLatin1Char('\n'));
        for (const int size : hv::FitSizes(prefs_.Pref_NoteFontSize, hv::kSmallestLabelSize)) {
            font = hv::LabelFont(prefs_.Pref_NoteFont, size);
            const QFontMetrics& m = Metrics(font);
            const int rise = static_cast<int>(parts.size()) - 1;
            // One line sits as it always has; more stand centred around the same place.
            const int last
                = hv::Int(key.y + key.height / 2.0 + m.height() / 2.0 + rise * m.lineSpacing() / 2.0) - 2;
            lines.clear();
            box = QRect();
            for (int i = 0; i < parts.size(); ++i) {
                const int advance = m.horizontalAdvance(parts[i]);
                const int x = hv::Int(key.x + key.width / 2.0 - advance / 2.0);
                const int baseline = last - (rise - i) * m.lineSpacing();
                box |= QRect(x, baseline - m.ascent(), advance, m.ascent() + m.descent());
                lines.push_back({parts[i], x, baseline});
            }
            if (room.contains(box))
                break;
            lines.clear();
        }
        if (!lines.empty())
            break;
    }
    const bool titled = !lines.empty();
    if (!titled)
        box = QRect();
    if (!region.intersects(shape | box))
        return;
    if (look_.NoteShape == 0)
        hv::FillRoundRect(og, shape.x(), shape.y(), shape.width(), shape.height(), key.mycolor);
    else if (look_.NoteShape == 1)
        hv::FillRect(og, shape.x(), shape.y(), shape.width(), shape.height(), key.mycolor);
    if (!titled)
        return;
    og.setFont(font);
    const QColor colour = hv::MarkerTextColour(key.mycolor);
    for (const DrawnLine& line : lines)
        hv::DrawString(og, line.string, line.x, line.baseline, colour);
    if (record)
        keyTexts_.push_back({KeyText::Kind::Title, n, box, colour});
}
