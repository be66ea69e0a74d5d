/*
 * Builds the concrete controls and the Qt widgets behind them, each widget a child of the form's
 * widget. The text box, button, label, line and shape widgets keep a pointer to their control,
 * through which they raise its events or read what to paint. In the text box and the button a key
 * other than Tab passes through KeyDown and then KeyPress before Qt acts on it, and either handler
 * can change or stop it. Handlers may delete the widget or unload the form, so the key handling
 * checks for that before it goes on.
 */
#include "forms/controls.h"

#include "forms/focus.h"
#include "forms/form.h"
#include "forms/services.h"
#include "widgets.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QHash>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace forms {

namespace {

// The character a key produces for KeyPress: Backspace, Enter and Escape have theirs; other keys
// their printable text; keys with Ctrl or Alt none.
QString keyCharacter(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Backspace: return QString(QChar(8));
    case Qt::Key_Return:
    case Qt::Key_Enter: return QString(QChar(13));
    case Qt::Key_Escape: return QString(QChar(27));
    default: break;
    }
    // Tested after the switch, so Ctrl+Backspace still gives character 8, while Ctrl+C gives none
    // and reaches Qt as a plain key.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    const QString text = event.text();
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
        return {};
    return text;
}

// KeyDown for a pressed key other than Tab (raised only for a key that has a key code); the
// event is then the control's. False when the handler took the widget away or unloaded the form;
// consumed tells that the handler set the key code to 0.
bool keyDownGoesOn(QWidget* widget, Control* owner, QKeyEvent& event, bool& consumed)
{
    const int code = keyCodeOf(event);
    // The guarded pointer turns null if the handler deletes the widget. The check comes before any
    // further use of owner, which may have gone together with its widget.
    QPointer<QWidget> self(widget);
    int keyCode = code;
    if (code != 0) {
        owner->raiseKeyDown(keyCode, shiftStateOf(event));
        if (!self) return false;
    }
    // Accepted even for a key without a code or one that was consumed, so that Qt does not offer
    // it to the parent widget. The base class may still change this when it gets the event.
    event.accept();
    // A key without a code also leaves keyCode at 0, so the first test is needed to keep such keys
    // from counting as consumed.
    consumed = code != 0 && keyCode == 0;
    return owner->form().loaded();
}

// KeyPress for the character of a key (the handler may change it). False when the handler took
// the widget away or unloaded the form.
bool keyPressGoesOn(QWidget* widget, Control* owner, int& ascii)
{
    QPointer<QWidget> self(widget);
    owner->raiseKeyPress(ascii);
    // The widget is tested first, because owner must not be used once it is gone.
    return self && owner->form().loaded();
}

// KeyUp for a released key other than Tab that has a key code. False when the handler took the
// widget away.
bool keyUpGoesOn(QWidget* widget, Control* owner, const QKeyEvent& event)
{
    int code = keyCodeOf(event);
    if (code == 0 || code == keys::Tab)
        return true;
    QPointer<QWidget> self(widget);
    // What the handler does to the code is not read back: the release goes to Qt as it came.
    owner->raiseKeyUp(code, shiftStateOf(event));
    return !self.isNull();
}

}  // namespace

namespace detail {

// The box is also the QObject parent, so the validator is deleted with it.
EditValidator::EditValidator(TextBoxWidget* box) : QValidator(box), box(box) {}

// QLineEdit asks this about an edit and takes the edit back when the answer is Invalid. Text set
// by code is accepted whole, without regard to rule or length.
QValidator::State EditValidator::validate(QString& input, int&) const
{
    // Cleared for each check, so the flag speaks of the latest one only. A refusal for length
    // leaves it false.
    refusedCharacter = false;
    if (box->assigning)
        return Acceptable;
    if (rule) {
        // Each refused character of the new text must have been there before, as often.
        QHash<char32_t, int> present;
        for (char32_t c : lastText.toUcs4())
            if (!rule(c))
                ++present[c];
        // Counting lets text that already breaks the rule still be edited. With a rule for digits
        // only and the last text "1a", typing b brings its count from 0 to -1 and is refused,
        // while deleting the 1 uses up the one a, brings its count to 0 and is accepted.
        for (char32_t c : input.toUcs4()) {
            if (!rule(c) && --present[c] < 0) {
                refusedCharacter = true;
                return Invalid;
            }
        }
    }
    // Text that code made longer than the limit may still shrink or be replaced at the same
    // length. With a limit of 5 and 8 characters present, an edit to 7 passes and one to 9 is
    // refused.
    if (maxLength > 0 && input.size() > maxLength && input.size() > lastText.size())
        return Invalid;
    return Acceptable;
}

// ---------------------------------------------------------------------------------------------
TextBoxWidget::TextBoxWidget(TextBox* owner, QWidget* parent)
    : QLineEdit(parent), owner(owner), validator(new EditValidator(this))
{
    setValidator(validator);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Stored before Change is raised, so that a further edit by the handler is checked against
        // the text as it now is.
        validator->lastText = text;
        // The first change during setText puts the cursor at the start before the Change handler
        // runs. The flag tells setText that this has been done, and keeps later changes from
        // moving the cursor again.
        if (assigning && !changedDuringAssign) {
            changedDuringAssign = true;
            setCursorPosition(0);
        }
        this->owner->raiseChange();
    });
    // The edit was taken back whole (the text is as it was): one beep for a refused character.
    connect(this, &QLineEdit::inputRejected, this, [this] {
        // A refusal for length makes no sound.
        if (!validator->refusedCharacter)
            return;
        validator->refusedCharacter = false;
        forms::beep();
    });
}

void TextBoxWidget::keyPressEvent(QKeyEvent* event)
{
    // Tab raises neither KeyDown nor KeyPress here.
    if (keyCodeOf(*event) == keys::Tab) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    bool consumed = false;
    if (!keyDownGoesOn(this, owner, *event, consumed))
        return;

    QString character = keyCharacter(*event);
    if (!character.isEmpty()) {
        int ascii = character.at(0).unicode();
        if (!keyPressGoesOn(this, owner, ascii)) return;
        if (ascii == 0) return;
        // These tests look at what the handler returned, not at the key pressed: a letter changed
        // to 13 is dropped, and one changed to 8 deletes.
        if (ascii == 13 || ascii == 27) return;  // single-line: Enter and Escape do nothing
        if (ascii == 8) {
            // The character of Backspace deletes, whatever KeyDown did with the key.
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, character);
            QLineEdit::keyPressEvent(&back);
            return;
        }
        // The character is typed by a new event with key 0, so that Qt sees text and no editing
        // key: a changed to 65 types A. A key code set to 0 in KeyDown also leads here, which
        // means that it does not hold back the character; only a 0 from KeyPress does.
        if (ascii != character.at(0).unicode() || consumed) {
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ascii)));
            QLineEdit::keyPressEvent(&typed);
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Keys without a character, such as the arrows, are stopped by KeyDown alone.
    if (consumed)
        return;
    QLineEdit::keyPressEvent(event);
}

void TextBoxWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (keyUpGoesOn(this, owner, *event))
        QLineEdit::keyReleaseEvent(event);
}

void TextBoxWidget::focusInEvent(QFocusEvent* event)
{
    // Qt's part runs first, because the tracker may move the focus on as soon as it is told.
    QLineEdit::focusInEvent(event);
    noteFocusIn(owner, event);
}

void TextBoxWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class can change the text here, as with a middle-button paste where the platform
    // has one, and so run a Change handler that deletes the box.
    QPointer<QWidget> self(this);
    QLineEdit::mouseReleaseEvent(event);
    if (self && rect().contains(event->position().toPoint()))
        owner->raiseClick();
}

// ---------------------------------------------------------------------------------------------
ButtonWidget::ButtonWidget(CommandButton* owner, QWidget* parent) : QPushButton(parent), owner(owner)
{
    // Keeps Qt from choosing a default button by itself; paintEvent gives the default look to the
    // button with the logical focus.
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { this->owner->raiseClick(); });
}

void ButtonWidget::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws only the body of the button. The caption is drawn further down, with its own
    // line breaks and line height.
    option.text.clear();
    option.icon = QIcon();
    // The focus shown is the logical focus, whichever widget the desktop's focus is on.
    const bool focused = owner->hasFocus();
    option.state &= ~QStyle::State_HasFocus;
    if (focused)
        option.features |= QStyleOptionButton::DefaultButton;
    painter.drawControl(QStyle::CE_PushButton, option);

    // The caption's lines are set as tightly as the original's (a line is the font's size).
    QRect area = rect().adjusted(3, 2, -3, -2);
    if (isDown())
        area.translate(1, 1);
    const QFontMetrics metrics(font());
    const QStringList lines = wrapAtBlanks(caption, metrics, area.width());
    // Never more than the font's normal line height: with a pixel size of 12 and a metrics height
    // of 16 a line takes 13. Two lines in an area 36 high then start (36 - 26) / 2 = 5 below its
    // top. With too many lines the start lies above the area, and the clip cuts what leaves the
    // button.
    const int lineHeight = std::min(metrics.height(), QFontInfo(font()).pixelSize() + 1);
    int y = area.top() + (area.height() - lineHeight * int(lines.size())) / 2;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::ButtonText));
    painter.setClipRect(rect());
    for (const QString& line : lines) {
        // Widened by the same 20 pixels on both sides, so the centre stays where it was and a line
        // slightly too wide for the area is still centred.
        painter.drawText(QRect(area.left() - 20, y, area.width() + 40, lineHeight),
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, line);
        y += lineHeight;
    }

    if (focused) {
        // The classic focused button: a dark frame around it and a dotted rectangle inside.
        const QColor ink = palette().color(QPalette::Active, QPalette::ButtonText);
        painter.setClipping(false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ink, 1));
        // A rectangle drawn with a one-pixel pen covers one pixel more than its width, so it is
        // made one smaller to keep the right and bottom edges inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        QPen dots(ink, 1, Qt::DotLine);
        painter.setPen(dots);
        painter.drawRect(rect().adjusted(4, 4, -5, -5));
    }
}

void ButtonWidget::keyPressEvent(QKeyEvent* event)
{
    if (keyCodeOf(*event) == keys::Tab) {
        QPushButton::keyPressEvent(event);
        return;
    }
    bool consumed = false;
    // Unlike in the text box, a key consumed in KeyDown gets no KeyPress at all.
    if (!keyDownGoesOn(this, owner, *event, consumed) || consumed)
        return;
    const QString character = keyCharacter(*event);
    if (!character.isEmpty()) {
        int ascii = character.at(0).unicode();
        if (!keyPressGoesOn(this, owner, ascii)) return;
        // Decided by the handler's answer: Enter changed to something else does not click, and
        // another key changed to 13 does. Nothing is touched after the click, as its handler may
        // delete the button.
        if (ascii == 13) {
            click();  // Enter presses the focused button
            return;
        }
        // Space goes on even with a 0 from KeyPress, because QPushButton acts on the key and not
        // on the character. The event passed on is the original one, so other changes to the
        // character have no effect.
        if (ascii == 0 && event->key() != Qt::Key_Space)
            return;
    }
    QPushButton::keyPressEvent(event);
}

void ButtonWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (keyUpGoesOn(this, owner, *event))
        QPushButton::keyReleaseEvent(event);
}

void ButtonWidget::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    noteFocusIn(owner, event);
}

// ---------------------------------------------------------------------------------------------
LabelWidget::LabelWidget(Label* owner, QWidget* parent) : QLabel(parent), owner(owner)
{
    // Keeps Qt from reading a caption that looks like markup as rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAutoFillBackground(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void LabelWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Letting go of the mouse outside the label raises no click.
    if (rect().contains(event->position().toPoint()))
        owner->raiseClick();
}

LineWidget::LineWidget(Line* owner, QWidget* parent) : QWidget(parent), owner(owner)
{
    // The widget covers the whole rectangle around the line, so the mouse has to reach what lies
    // beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPen pen(toQColor(owner->borderColor_));
    pen.setWidth(owner->borderWidth_);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // The end points are converted in the form's coordinates, as in Line::applyGeometry, and then
    // made relative to the widget. With a border of 1, a line from (10, 20) to (50, 20) has its
    // widget at (9, 19) and is drawn from (1, 1) to (41, 1).
    const QPoint origin = pos();
    const QPoint a(toPx(owner->x1_, true), toPx(owner->y1_, false));
    const QPoint b(toPx(owner->x2_, true), toPx(owner->y2_, false));
    painter.drawLine(a - origin, b - origin);
}

ShapeWidget::ShapeWidget(Shape* owner, QWidget* parent) : QWidget(parent), owner(owner)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int bw = std::max(1, owner->borderWidth_);
    // The pen is centred on the outline, so the outline moves in by half its width to keep the
    // border inside the widget. A border of 3 in 40 by 30 leaves 37 by 27, and a circle or square
    // then takes the middle 27 by 27.
    QRectF r = QRectF(rect()).adjusted(bw / 2.0, bw / 2.0, -bw / 2.0, -bw / 2.0);
    const int kind = owner->shape_;
    if (kind == Shape::Square || kind == Shape::Circle || kind == Shape::RoundedSquare) {
        const double side = std::min(r.width(), r.height());
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    // Fills the whole widget, including the corners outside an oval, and so has to come before the
    // outline.
    if (owner->backStyle_ == 1)
        painter.fillRect(rect(), toQColor(owner->backColor()));
    QPen pen(toQColor(owner->borderColor_));
    pen.setWidth(bw);
    painter.setPen(pen);
    // Only fill style 0 paints the inside; with any other value the background stays visible
    // there.
    painter.setBrush(owner->fillStyle_ == 0 ? QBrush(toQColor(owner->fillColor_)) : Qt::NoBrush);
    const double radius = std::min(r.width(), r.height()) / 6;
    switch (kind) {
    case Shape::Oval:
    case Shape::Circle: painter.drawEllipse(r); break;
    case Shape::RoundedRectangle:
    case Shape::RoundedSquare: painter.drawRoundedRect(r, radius, radius); break;
    // Takes the rectangle and the square, and also any value that is not known here.
    default: painter.drawRect(r); break;
    }
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
QStringList wrapAtBlanks(const QString& caption, const QFontMetrics& metrics, int width)
{
    // Tokens: a run of blanks followed by a word.
    struct Token { QString blanks, word; };
    // No character is lost in the split. Blanks at the end of the caption make a last token with
    // an empty word.
    std::vector<Token> tokens;
    int i = 0;
    const int n = int(caption.size());
    while (i < n) {
        Token t;
        while (i < n && caption.at(i) == u' ') t.blanks += caption.at(i++);
        while (i < n && caption.at(i) != u' ') t.word += caption.at(i++);
        tokens.push_back(t);
    }
    QStringList lines;
    QString line;
    bool lineStarted = false;
    for (const Token& t : tokens) {
        if (!lineStarted) {
            // The first line keeps the blanks the caption begins with; later lines start with a
            // word, as the blanks at a break are dropped.
            line = lines.isEmpty() ? t.blanks + t.word : t.word;
            lineStarted = true;
            continue;
        }
        const QString candidate = line + t.blanks + t.word;
        // Takes as many words as fit. At 10 pixels a character and a width of 50, "ab cd ef" gives
        // "ab cd" (50) and "ef", since all of it would need 80. Blanks at the end stay on the line
        // even when too wide, so they never make a line of their own.
        if (metrics.horizontalAdvance(candidate) <= width || t.word.isEmpty()) {
            line = candidate;
        } else {
            lines << line;
            line = t.word;
        }
    }
    if (lineStarted)
        lines << line;
    // A word wider than the button is broken between its characters, as the original's
    // Japanese text drawing does.
    QStringList broken;
    for (const QString& l : lines) {
        if (metrics.horizontalAdvance(l) <= width || l.size() < 2) {
            broken << l;
            continue;
        }
        QString part;
        for (QChar c : l) {
            // A part holds at least one character before it is broken off, so even a width of 0
            // gives one character a line and no empty ones. At 10 pixels a character and a width
            // of 30, "abcdefg" becomes "abc", "def" and "g".
            if (!part.isEmpty() && metrics.horizontalAdvance(part + c) > width) {
                broken << part;
                part.clear();
                if (c == u' ') continue;
            }
            part += c;
        }
        if (!part.isEmpty()) broken << part;
    }
    lines = broken;
    // Blanks at the end would push a centred line to the left. A line of nothing but blanks is
    // kept as it is, and an empty caption gives an empty list.
    for (QString& l : lines)
        while (l.endsWith(u' ') && l.size() > 0 && l.trimmed().size() > 0) l.chop(1);
    return lines;
}

// ---------------------------------------------------------------------------------------------
namespace {

// A new line edit lays its (empty) text out once in the application's font before it takes the
// font it inherits. While one is made, the application's font is the one it will have, so that
// making a text box loads no font that the form does not show.
class ApplicationFontFor {
public:
    // Without a parent, or when the parent already has the application's font, neither the
    // constructor nor the destructor sets anything.
    explicit ApplicationFontFor(const QWidget* parent)
        : saved_(QGuiApplication::font()), swapped_(parent && parent->font() != saved_)
    {
        if (swapped_)
            QGuiApplication::setFont(parent->font());
    }
    ~ApplicationFontFor()
    {
        if (swapped_)
            QGuiApplication::setFont(saved_);
    }
    ApplicationFontFor(const ApplicationFontFor&) = delete;
    ApplicationFontFor& operator=(const ApplicationFontFor&) = delete;

private:
    // Must stay declared before swapped_, whose initial value is worked out from it.
    QFont saved_;
    bool swapped_;
};

detail::TextBoxWidget* newTextBoxWidget(TextBox* owner, QWidget* parent)
{
    // Needs a name to live until the widget has been made; the old font comes back on leaving the
    // function.
    ApplicationFontFor font(parent);
    return new detail::TextBoxWidget(owner, parent);
}

}  // namespace

TextBox::TextBox(Form& form, const QString& name, int index)
    : Control(Kind::TextBox, form, name, index, nullptr)
{
    widget_ = newTextBoxWidget(this, form.widget());
    foreColor_ = colors::WindowText;
    backColor_ = colors::WindowBackground;
    // Font and colours go to the widget, so they can be applied only once it exists.
    applyInitialFont();
    applyColors();
}

// The cast holds because the constructor puts nothing but a TextBoxWidget into widget_. The result
// is null once Qt has deleted the widget.
detail::TextBoxWidget* TextBox::edit() const
{
    return static_cast<detail::TextBoxWidget*>(widget_.data());
}

QString TextBox::text() const { return edit() ? edit()->text() : QString(); }

void TextBox::setText(const QString& text)
{
    auto* w = edit();
    if (!w) return;
    QPointer<QWidget> self(w);
    // A Change handler may call setText again while this call is still running. The inner call
    // puts both flags back as it found them, so the outer one still reads its own state
    // afterwards.
    const bool wasAssigning = w->assigning, wasChanged = w->changedDuringAssign;
    w->assigning = true;
    w->changedDuringAssign = false;
    w->setText(text);
    // The handler may have deleted the box, and this control with it, so no member is used from
    // here on in that case.
    if (!self) return;
    const bool changed = w->changedDuringAssign;
    w->assigning = wasAssigning;
    w->changedDuringAssign = wasChanged;
    // The same text again raises no change, yet QLineEdit moves its cursor to the end; this brings
    // it to the start as after a real change.
    if (!changed)
        w->setCursorPosition(0);
}

void TextBox::setAcceptsCharacter(CharacterRule rule)
{
    // Text already in the box is not checked against the new rule, which counts from the next
    // edit.
    if (edit()) edit()->validator->rule = std::move(rule);
}

bool TextBox::acceptsCharacter(char32_t character) const
{
    // Without a widget or a rule, every character is accepted.
    return !edit() || !edit()->validator->rule || edit()->validator->rule(character);
}

void TextBox::setMaxLength(int length)
{
    // A limit of 0 means none, and a negative one becomes 0. Text that is already longer is not
    // cut.
    maxLength_ = std::max(0, length);
    if (edit()) edit()->validator->maxLength = maxLength_;
}

bool TextBox::locked() const { return edit() && edit()->isReadOnly(); }
void TextBox::setLocked(bool locked) { if (edit()) edit()->setReadOnly(locked); }

int TextBox::selStart() const
{
    auto* w = edit();
    if (!w) return 0;
    // The cursor can be at either end of a selection, so the start is taken from the selection
    // when there is one.
    return w->hasSelectedText() ? w->selectionStart() : w->cursorPosition();
}

void TextBox::setSelStart(int position)
{
    auto* w = edit();
    if (!w) return;
    // Moving the cursor drops the selection, so the start has to be set before the length.
    w->setCursorPosition(std::clamp(position, 0, int(w->text().size())));
}

int TextBox::selLength() const { return edit() ? int(edit()->selectedText().size()) : 0; }

void TextBox::setSelLength(int length)
{
    auto* w = edit();
    if (!w) return;
    const int start = selStart();
    // Start 3 in a text of 5 characters with length 10 selects 2. The start never lies beyond the
    // text, so the upper bound cannot be negative.
    length = std::clamp(length, 0, int(w->text().size()) - start);
    if (length == 0)
        w->setCursorPosition(start);
    else
        w->setSelection(start, length);
}

QString TextBox::selText() const { return edit() ? edit()->selectedText() : QString(); }

void TextBox::setAlignment(int alignment)
{
    alignment_ = alignment;
    if (!edit()) return;
    // Any value other than right or center means left.
    Qt::Alignment h = alignment == align::Right    ? Qt::AlignRight
                      : alignment == align::Center ? Qt::AlignHCenter
                                                   : Qt::AlignLeft;
    edit()->setAlignment(h | Qt::AlignVCenter);
}

void TextBox::setBorderStyle(int style)
{
    borderStyle_ = style;
    if (edit()) edit()->setFrame(style != 0);
}

void TextBox::applyColors()
{
    if (!widget_) return;
    QPalette pal = widget_->palette();
    // The line edit paints with Base and Text; the Window roles are given the same colours.
    pal.setColor(QPalette::Base, toQColor(backColor_));
    pal.setColor(QPalette::Window, toQColor(backColor_));
    pal.setColor(QPalette::Text, toQColor(foreColor_));
    pal.setColor(QPalette::WindowText, toQColor(foreColor_));
    widget_->setPalette(pal);
    widget_->update();
}

// ---------------------------------------------------------------------------------------------
Label::Label(Form& form, const QString& name, int index)
    : Control(Kind::Label, form, name, index, nullptr)
{
    widget_ = new detail::LabelWidget(this, form.widget());
    foreColor_ = colors::WindowText;
    backColor_ = colors::ButtonFace;
    applyInitialFont();
    applyColors();
}

void Label::setCaption(const QString& caption)
{
    caption_ = caption;
    if (auto* w = static_cast<QLabel*>(widget_.data())) w->setText(caption);
}

void Label::setAlignment(int alignment)
{
    alignment_ = alignment;
    auto* w = static_cast<QLabel*>(widget_.data());
    if (!w) return;
    Qt::Alignment h = alignment == align::Right    ? Qt::AlignRight
                      : alignment == align::Center ? Qt::AlignHCenter
                                                   : Qt::AlignLeft;
    w->setAlignment(h | Qt::AlignTop);
}

void Label::setBorderStyle(int style)
{
    borderStyle_ = style;
    if (auto* w = static_cast<QLabel*>(widget_.data()))
        w->setFrameStyle(style ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}

void Label::setBackStyle(int style)
{
    backStyle_ = style;
    // Style 0 leaves the background unfilled, so that the form shows through. The colour stays
    // stored for a later change of style.
    if (widget_) widget_->setAutoFillBackground(style != 0);
    applyColors();
}

void Label::applyColors()
{
    if (!widget_) return;
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::Window, toQColor(backColor_));
    pal.setColor(QPalette::WindowText, toQColor(foreColor_));
    widget_->setPalette(pal);
    widget_->update();
}

// ---------------------------------------------------------------------------------------------
CommandButton::CommandButton(Form& form, const QString& name, int index)
    : Control(Kind::CommandButton, form, name, index, nullptr)
{
    // Unlike in TextBox and Label, the colours below are only stored and not applied, so a new
    // button keeps the palette it inherits.
    widget_ = new detail::ButtonWidget(this, form.widget());
    foreColor_ = colors::WindowText;
    backColor_ = colors::ButtonFace;
    applyInitialFont();
}

void CommandButton::setCaption(const QString& caption)
{
    caption_ = caption;
    auto* w = static_cast<detail::ButtonWidget*>(widget_.data());
    if (!w) return;
    // "&&" is one "&"; a single "&" marks an access key and is not shown.
    QString shown;
    // "&Save && Exit" is shown as "Save & Exit", and a single "&" at the end disappears. caption_
    // keeps the text as it was given.
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                shown += u'&';
                ++i;
            }
            continue;
        }
        shown += caption.at(i);
    }
    w->caption = shown;
    // The text is held in the widget's own caption and not in QPushButton's, so assistive tools
    // have to be given the name separately.
    w->setAccessibleName(shown);
    w->update();
}

// ---------------------------------------------------------------------------------------------
Line::Line(Form& form, const QString& name, int index)
    : Control(Kind::Line, form, name, index, nullptr)
{
    widget_ = new detail::LineWidget(this, form.widget());
}

void Line::setX1(double t) { x1_ = t; applyGeometry(); }
void Line::setY1(double t) { y1_ = t; applyGeometry(); }
void Line::setX2(double t) { x2_ = t; applyGeometry(); }
void Line::setY2(double t) { y2_ = t; applyGeometry(); }

void Line::setPoints(double x1, double y1, double x2, double y2)
{
    x1_ = x1; y1_ = y1; x2_ = x2; y2_ = y2;
    applyGeometry();
}

void Line::setBorderColor(Color color) { borderColor_ = color; if (widget_) widget_->update(); }
// The width is also the margin of the widget's rectangle, so a change needs new geometry and not
// just a repaint.
void Line::setBorderWidth(int pixels) { borderWidth_ = std::max(1, pixels); applyGeometry(); }

// Place and size follow from the end points, which may come in either order: x1 300 and x2 100
// give left 100 and width 200.
double Line::left() const { return std::min(x1_, x2_); }
double Line::top() const { return std::min(y1_, y2_); }
double Line::width() const { return std::abs(x2_ - x1_); }
double Line::height() const { return std::abs(y2_ - y1_); }

void Line::applyGeometry()
{
    if (!widget_) return;
    const QPoint a(detail::toPx(x1_, true), detail::toPx(y1_, false));
    const QPoint b(detail::toPx(x2_, true), detail::toPx(y2_, false));
    // The margin gives a level or upright line, which has next to no extent in one direction, room
    // for its thickness.
    const int m = borderWidth_;
    QRect r = QRect(a, b).normalized().adjusted(-m, -m, m, m);
    widget_->setGeometry(r);
    // setGeometry alone repaints nothing when the rectangle stays the same, although the line
    // inside may now run along the other diagonal.
    widget_->update();
}

// ---------------------------------------------------------------------------------------------
Shape::Shape(Form& form, const QString& name, int index)
    : Control(Kind::Shape, form, name, index, nullptr)
{
    widget_ = new detail::ShapeWidget(this, form.widget());
    backColor_ = colors::White;
}

// None of these setters changes the widget's rectangle, as the border is drawn inside it, so a
// repaint is enough.
void Shape::setShape(int shape) { shape_ = shape; if (widget_) widget_->update(); }
void Shape::setBorderColor(Color c) { borderColor_ = c; if (widget_) widget_->update(); }
void Shape::setBorderWidth(int px) { borderWidth_ = std::max(1, px); if (widget_) widget_->update(); }
void Shape::setFillColor(Color c) { fillColor_ = c; if (widget_) widget_->update(); }
void Shape::setFillStyle(int s) { fillStyle_ = s; if (widget_) widget_->update(); }
void Shape::setBackStyle(int s) { backStyle_ = s; if (widget_) widget_->update(); }

// ---------------------------------------------------------------------------------------------
Image::Image(Form& form, const QString& name, int index)
    : Control(Kind::Image, form, name, index, nullptr)
{
    auto* label = new QLabel(form.widget());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(false);
    widget_ = label;
}

void Image::setPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

bool Image::loadPicture(const QString& path)
{
    QImage image;
    const bool ok = image.load(path);
    // A failed load also clears the picture shown before.
    picture_ = ok ? image : QImage();
    update();
    return ok;
}

void Image::setStretch(bool stretch)
{
    stretch_ = stretch;
    update();
}

void Image::update()
{
    auto* label = static_cast<QLabel*>(widget_.data());
    if (!label) return;
    // A stretched picture fills the whole label without keeping its proportions. A null picture
    // empties the label.
    label->setScaledContents(stretch_);
    label->setPixmap(picture_.isNull() ? QPixmap() : QPixmap::fromImage(picture_));
}

// ---------------------------------------------------------------------------------------------
ProgressBar::ProgressBar(Form& form, const QString& name, int index)
    : Control(Kind::ProgressBar, form, name, index, nullptr)
{
    auto* bar = new QProgressBar(form.widget());
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    widget_ = bar;
}

// The cast holds because the constructor puts nothing but a QProgressBar into widget_; null stays
// null.
static QProgressBar* bar(const QPointer<QWidget>& w) { return static_cast<QProgressBar*>(w.data()); }

int ProgressBar::min() const { return bar(widget_) ? bar(widget_)->minimum() : 0; }
int ProgressBar::max() const { return bar(widget_) ? bar(widget_)->maximum() : 0; }
// QProgressBar reports one less than its minimum while it has been reset, such as -1 for a range
// of 0 to 100; this lifts it to the minimum.
int ProgressBar::value() const { return bar(widget_) ? std::max(min(), bar(widget_)->value()) : 0; }
// QProgressBar keeps its range in order by moving the other end: a minimum of 150 on 0 to 100
// gives 150 to 150. A value left outside the new range is reset.
void ProgressBar::setMin(int v) { if (bar(widget_)) bar(widget_)->setMinimum(v); }
void ProgressBar::setMax(int v) { if (bar(widget_)) bar(widget_)->setMaximum(v); }
void ProgressBar::setValue(int v)
{
    // QProgressBar ignores a value outside its range, so without the clamp 120 on a range up to
    // 100 would leave the bar where it was instead of filling it.
    if (auto* b = bar(widget_)) b->setValue(std::clamp(v, b->minimum(), b->maximum()));
}

}  // namespace forms
