// The paint entry and what both layouts share: the off-screen picture, the key pictures, the
// label font, the markers and their titles.
#include "keyboard/KeyBoard.h"

#include "keyboard/KeyColours.h"
#include "keyboard/KeyboardHost.h"
#include "keyboard/MarkerPlan.h"
#include "keyboard/PaintOps.h"
#include "settings/Prefs.h"
#include "theory/Numbers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEvent>
#include <QPainter>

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

void KeyBoard::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    MyRefresh(g);
    if (!drawingOn_ && !offPic_.isNull())
        g.drawImage(QPoint(0, 0), offPic_);
}

void KeyBoard::MyRefresh(QPainter& g)
{
    if (!drawingOn_ || isRefreshing_)
        return;
    FlagGuard refreshing(isRefreshing_);
    // The preferences window changes the mallet order in the settings alone.
    SetMalletPianoOrder(prefs_.Pref_VibDisplayAsAPiano);
    if (affichage_ == 0)
        DisplayAsAPiano(g);
    else if (affichage_ == 1)
        DisplayAsAVib(g);
}

// The first step of both redraws: the layout's first key and the next blink phase.
void KeyBoard::BeginRedraw(int firstMidiNote)
{
    firstMidiNote_ = firstMidiNote;
    invalStatut_ = !invalStatut_;
}

void KeyBoard::StartOffPic(QPainter& g, QPainter& og)
{
    const qreal ratio = g.device() ? g.device()->devicePixelRatioF() : devicePixelRatioF();
    offPic_ = hv::NewPicture(width(), height(), ratio);
    og.begin(&offPic_);
    og.setRenderHint(QPainter::Antialiasing, false);
    og.setRenderHint(QPainter::TextAntialiasing, true);
    keys_.assign(static_cast<std::size_t>(std::max(in_.nbOctaves, 0) * 12 + 2), Key());
    keyTexts_.clear();
    pendingLabels_.clear();
}

const QFontMetrics& KeyBoard::Metrics(const QFont& font)
{
    const QString key = font.key();
    auto it = metrics_.find(key);
    if (it == metrics_.end())
        it = metrics_.emplace(key, QFontMetrics(font)).first;
    return it->second;
}

void KeyBoard::QueueLabel(KeyText::Kind kind, int key, const QString& text, int left, int width, int y,
                          bool belowBlackKeys, const QColor& colour)
{
    pendingLabels_.push_back({kind, key, text, left, width, y, belowBlackKeys, colour});
}

// The label size of one kind of label: the setting, lowered in steps of 2 down to the smallest
// size, until every such label fits its key between the insets, and the numbers under the
// black keys fit the band above the markers.
int KeyBoard::GetBestFontSize(KeyText::Kind kind)
{
    const auto fits = [&](int size) {
        const QFontMetrics& m = Metrics(hv::LabelFont(prefs_.Pref_HVFont, size));
        const int digitsHeight = m.tightBoundingRect(QStringLiteral("0123456789")).height();
        for (const PendingLabel& label : pendingLabels_) {
            if (label.kind != kind)
                continue;
            if (m.horizontalAdvance(label.text) > label.width - 2 * kLabelInset)
                return false;
            if (label.belowBlackKeys && digitsHeight > numberBand_)
                return false;
        }
        return true;
    };
    int size = prefs_.Pref_HVFontSize;
    while (size - 2 >= hv::kSmallestLabelSize && !fits(size))
        size -= 2;
    return size;
}

// The queued key numbers and note names, each kind at one size, centred on their keys.
void KeyBoard::DrawLabels(QPainter& og)
{
    for (const KeyText::Kind kind : {KeyText::Kind::KeyNumber, KeyText::Kind::NoteName}) {
        const QFont font = hv::LabelFont(prefs_.Pref_HVFont, GetBestFontSize(kind));
        const QFontMetrics& m = Metrics(font);
        const QRect digits = m.tightBoundingRect(QStringLiteral("0123456789"));
        og.setFont(font);
        for (const PendingLabel& label : pendingLabels_) {
            if (label.kind != kind)
                continue;
            const int advance = m.horizontalAdvance(label.text);
            const int x = label.left + hv::Int((label.width - advance) / 2.0);
            const int baseline = label.belowBlackKeys ? label.y - digits.top() : label.y;
            hv::DrawString(og, label.text, x, baseline, label.colour);
            const QRect box = kind == KeyText::Kind::KeyNumber
                ? QRect(x, baseline + digits.top(), advance, digits.height())
                : QRect(x, baseline - m.ascent(), advance, m.ascent() + m.descent());
            keyTexts_.push_back({kind, label.key, box, label.colour});
        }
    }
    pendingLabels_.clear();
}

bool KeyBoard::IsPressed(int n) const
{
    return n == keyClicked_ || midiKeyPressed_.contains(n);
}

QColor KeyBoard::MarkerColour(int colourIndex) const
{
    if (colourIndex < 0 || colourIndex >= look_.TabColor.size())
        return QColor(0, 0, 0);
    return look_.TabColor[colourIndex];
}

// The markers of the plan over the drawn keys; the blinking one is hidden every other paint.
void KeyBoard::ShowMarkers()
{
    const int last = static_cast<int>(keys_.size()) - 1;
    for (int i = 1; i <= last; ++i) {
        Key& key = keys_[static_cast<std::size_t>(i)];
        const bool blinkedOff = in_.noteToInval != hv::kNoBlinkingNote && i == plan_.KeySelected && invalStatut_;
        key.Visible = plan_.IsMarked(i) && !blinkedOff;
        if (noteDegreeOrder_ == 3 && i < static_cast<int>(plan_.orderNumber.size())
            && plan_.orderNumber[static_cast<std::size_t>(i)] > 0)
            key.name = QString::number(plan_.orderNumber[static_cast<std::size_t>(i)]);
        DrawKey(i);
    }
}

void KeyBoard::FinishPaint(QPainter& g)
{
    og_->end();
    g.drawImage(QPoint(0, 0), offPic_);
    emit Painted(in_.octaveSelected);
}

// The area a marker fills: wider than the key's marker record on white keys.
QRect KeyBoard::MarkerShape(const Key& key) const
{
    if (!key.IsWhite)
        return {key.x - 3, key.y + 1, key.width + 6, key.height - 2};
    return {key.x - 8, key.y + (look_.NoteShape == 0 ? 3 : 1), key.width + 15, key.height - 2};
}

void KeyBoard::DrawKey(int n)
{
    if (n < 0 || n >= static_cast<int>(keys_.size()))
        return;
    const Key& key = keys_[static_cast<std::size_t>(n)];
    if (!key.Visible)
        return;
    QPainter& og = *og_;
    const QRect shape = MarkerShape(key);
    if (look_.NoteShape == 0)
        hv::FillRoundRect(og, shape.x(), shape.y(), shape.width(), shape.height(), key.mycolor);
    else if (look_.NoteShape == 1)
        hv::FillRect(og, shape.x(), shape.y(), shape.width(), shape.height(), key.mycolor);

    // The title at the marker font size or smaller, until it lies inside the marker.
    const QRect room = shape.adjusted(1, 0, -1, 0);
    int size = prefs_.Pref_NoteFontSize;
    QRect box;
    int baseline = 0;
    QFont font;
    while (true) {
        font = hv::LabelFont(prefs_.Pref_NoteFont, size);
        const QFontMetrics& m = Metrics(font);
        const int advance = m.horizontalAdvance(key.name);
        const int x = hv::Int(key.x + key.width / 2.0 - advance / 2.0);
        baseline = hv::Int(key.y + key.height / 2.0 + m.height() / 2.0) - 2;
        box = QRect(x, baseline - m.ascent(), advance, m.ascent() + m.descent());
        if (room.contains(box) || size - 2 < hv::kSmallestLabelSize)
            break;
        size -= 2;
    }
    og.setFont(font);
    const QColor colour = hv::MarkerTextColour(key.mycolor);
    hv::DrawString(og, key.name, box.x(), baseline, colour);
    keyTexts_.push_back({KeyText::Kind::Title, n, box, colour});
}
