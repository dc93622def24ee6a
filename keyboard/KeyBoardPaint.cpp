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
}

void KeyBoard::SetTextFont(const QString& family, int size)
{
    textSize_ = size;
    og_->setFont(hv::LabelFont(family, size));
}

void KeyBoard::LowerTextSize()
{
    if (textSize_ - 2 < hv::kSmallestLabelSize)
        return;
    textSize_ -= 2;
    QFont font = og_->font();
    font.setPixelSize(textSize_);
    og_->setFont(font);
}

int KeyBoard::TextWidth(const QString& text) const
{
    return QFontMetrics(og_->font()).horizontalAdvance(text);
}

// A label centred on a natural key, in the label colour.
void KeyBoard::DrawNaturalLabel(QPainter& g, const QString& text, int x, int baseline)
{
    const int off = hv::Int((geometry_.KeyWidth - 10 - TextWidth(text)) / 2.0);
    hv::DrawString(g, text, x + off, baseline, debugDrawColor_);
}

// Key number and note name of an accidental; a label too wide for the key lowers the label
// size for the rest of the paint.
void KeyBoard::DrawAccidentalLabels(int x, int n, const QString& name, int nameBaseline,
                                    const QColor& nameColour)
{
    QPainter& og = *og_;
    const int kwb = geometry_.KeyWidthBlack;
    const QString number = QString::number(n);
    double off = (kwb - TextWidth(number)) / 2.0;
    if (off >= kwb - 6)
        LowerTextSize();
    if (prefs_.Pref_ShowKeyNumber)
        hv::DrawString(og, number, hv::Int(x + off), 20, debugDrawColor_);
    if (prefs_.Pref_ShowNote) {
        off = (kwb - TextWidth(name)) / 2.0;
        if (off >= kwb - 6 || off < 0)
            LowerTextSize();
        hv::DrawString(og, name, hv::Int(x + off), nameBaseline, nameColour);
    }
}

int KeyBoard::GetBestFontSize(QString sample)
{
    if (sample.isEmpty())
        sample = QStringLiteral("C#3");
    const int kwb = geometry_.KeyWidthBlack;
    auto margin = [&] { return hv::Int((kwb - TextWidth(sample)) / 2.0); };
    int c = margin();
    // Narrow keys never give a fitting margin: stop at the smallest readable size.
    while ((c >= kwb - 6 || c < 0) && textSize_ - 2 >= hv::kSmallestLabelSize) {
        LowerTextSize();
        c = margin();
    }
    return textSize_;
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

void KeyBoard::DrawKey(int n)
{
    if (n < 0 || n >= static_cast<int>(keys_.size()))
        return;
    const Key& key = keys_[static_cast<std::size_t>(n)];
    if (!key.Visible)
        return;
    QPainter& og = *og_;
    if (look_.NoteShape == 0) {
        if (key.IsWhite)
            hv::FillRoundRect(og, key.x - 8, key.y + 3, key.width + 15, key.height - 2, key.mycolor);
        else
            hv::FillRoundRect(og, key.x - 3, key.y + 1, key.width + 6, key.height - 2, key.mycolor);
    } else if (look_.NoteShape == 1) {
        if (key.IsWhite)
            hv::FillRect(og, key.x - 8, key.y + 1, key.width + 15, key.height - 2, key.mycolor);
        else
            hv::FillRect(og, key.x - 3, key.y + 1, key.width + 6, key.height - 2, key.mycolor);
    }
    og.setFont(hv::LabelFont(prefs_.Pref_NoteFont, prefs_.Pref_NoteFontSize));
    const QFontMetrics metrics(og.font());
    const int x = hv::Int(key.x + key.width / 2.0 - metrics.horizontalAdvance(key.name) / 2.0);
    const int y = hv::Int(key.y + key.height / 2.0 + metrics.height() / 2.0) - 2;
    hv::DrawString(og, key.name, x, y, hv::kMarkerText);
}
