// The kinds of control: TextBox, Label, CommandButton, Line, Shape, Image, ProgressBar.
// Each is created by its form (Form::addTextBox, ControlArray::add ...), see control.h.
#pragma once

#include "forms/control.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFontMetrics;

namespace forms {

struct LinkService;

namespace detail {
class TextBoxWidget;
class ButtonWidget;
class LineWidget;
class ShapeWidget;
}  // namespace detail

// A single-line text box (border none or fixed single).
class TextBox : public Control {
public:
    TextBox(Form& form, const QString& name, int index = -1);

    QString text() const;
    // Program assignment: runs Change when the text differs; never cut by MaxLength; leaves the
    // caret at 0 (unless Change moved it).
    void setText(const QString& text);

    // The characters that the user may put into the box. Typing, an input method's commit,
    // pasting (Ctrl+V, Shift+Insert, the paste action) and dropping are all checked: an edit that
    // would add a refused character is refused whole (the text stays as it was) with one beep.
    // Characters that the program put into the box do not count as added, and program
    // assignments are never checked. Unset: every character (the default).
    using CharacterRule = std::function<bool(char32_t character)>;
    void setAcceptsCharacter(CharacterRule rule);
    bool acceptsCharacter(char32_t character) const;

    // 0: no limit. Limits typing and pasting only, counted in characters.
    int maxLength() const { return maxLength_; }
    void setMaxLength(int length);

    // A locked box takes the focus and its caret moves, but typing, Backspace and Delete do
    // nothing; the program can still assign its text.
    bool locked() const;
    void setLocked(bool locked);

    // Caret and selection, in characters from 0. SelStart is where the selection starts (the
    // caret when nothing is selected); setting it clears the selection. Values are clamped.
    int selStart() const;
    void setSelStart(int position);
    int selLength() const;
    void setSelLength(int length);
    QString selText() const;

    int alignment() const { return alignment_; }
    void setAlignment(int alignment);  // align::Left / Right / Center
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);    // 0 none, 1 fixed single (the default)

    detail::TextBoxWidget* edit() const;

protected:
    void applyColors() override;
    bool focusable() const override { return true; }

private:
    int maxLength_ = 0;
    int alignment_ = align::Left;
    int borderStyle_ = 1;
};

// A label: plain text (never rich text or mnemonics), wrapped at word ends within its width.
class Label : public Control {
public:
    Label(Form& form, const QString& name, int index = -1);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    int alignment() const { return alignment_; }
    void setAlignment(int alignment);
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);  // 0 none (the default), 1 fixed single
    int backStyle() const { return backStyle_; }
    void setBackStyle(int style);    // 0 transparent, 1 opaque (the default)

    // The label's link: the client side of a conversation with a registered service (link.h).
    // Errors are win::RuntimeError with the numbers of forms::linkerr.
    //
    // LinkTopic is "service|topic". Setting it closes an open conversation; a topic that no
    // service answers raises NoAnswer (the topic is kept, the link stays closed), and with a
    // conversation open before, the new topic's service is opened in the same mode. An empty
    // topic is always taken.
    QString linkTopic() const { return linkTopic_; }
    void setLinkTopic(const QString& topic);
    // LinkMode: linkmode::None closes the conversation, linkmode::Manual opens it (NoAnswer
    // when the topic's service does not answer; opening an open link does nothing). Other values
    // raise InvalidValue: this toolkit's labels receive no data, so they have no automatic or
    // notifying links.
    int linkMode() const { return linkMode_; }
    void setLinkMode(int mode);
    // LinkTimeout in tenths of a second (default 50; -1 is the longest, 65535). A command that
    // the service takes longer to perform raises Timeout, although it was performed.
    // Values below -1 raise InvalidValue.
    int linkTimeout() const { return linkTimeout_; }
    void setLinkTimeout(int tenths);
    // Sends one command over the open conversation: NoChannel without one, Refused when the
    // service will not perform it.
    void linkExecute(const QString& command);

protected:
    void applyColors() override;

private:
    QString caption_;
    int alignment_ = align::Left;
    int borderStyle_ = 0;
    int backStyle_ = 1;
    QString linkTopic_;
    int linkMode_ = 0;
    int linkTimeout_ = 50;
    std::shared_ptr<const LinkService> link_;
};

// A command button in the system's button look. Its caption is wrapped at blanks to the
// button's width (wrapAtBlanks) and centred; "&&" shows one "&", a single "&" is dropped.
//
// Keys: Space presses the button (Click on release); Enter clicks the focused button, as on the
// original platform; either only when KeyDown passed the key on. A mouse click takes the focus
// first (LostFocus / GotFocus), then runs Click.
class CommandButton : public Control {
public:
    CommandButton(Form& form, const QString& name, int index = -1);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    // Runs Click as the program's "press" of the button does, whether it is visible or not:
    // callers that must not act on a hidden button test visible() themselves.
    void click() { raiseClick(); }

protected:
    bool focusable() const override { return true; }

private:
    QString caption_;
};

// The lines of a caption wrapped at blanks to the width; blanks at a break are dropped. A word
// that is wider than the width by itself is broken between characters.
QStringList wrapAtBlanks(const QString& caption, const QFontMetrics& metrics, int width);

// A line between two points (twips, form coordinates).
class Line : public Control {
public:
    Line(Form& form, const QString& name, int index = -1);

    double x1() const { return x1_; }
    double y1() const { return y1_; }
    double x2() const { return x2_; }
    double y2() const { return y2_; }
    void setX1(double twips);
    void setY1(double twips);
    void setX2(double twips);
    void setY2(double twips);
    void setPoints(double x1, double y1, double x2, double y2);

    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color color);
    int borderWidth() const { return borderWidth_; }  // pixels
    void setBorderWidth(int pixels);

    double left() const override;
    double top() const override;
    double width() const override;
    double height() const override;
    void setLeft(double) override {}
    void setTop(double) override {}
    void setWidth(double) override {}
    void setHeight(double) override {}

protected:
    void applyGeometry() override;

private:
    friend class detail::LineWidget;
    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    Color borderColor_ = colors::Black;
    int borderWidth_ = 1;
};

// A rectangle, square, oval, circle or rounded rectangle.
class Shape : public Control {
public:
    enum ShapeType { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4,
                 RoundedSquare = 5 };
    Shape(Form& form, const QString& name, int index = -1);

    int shape() const { return shape_; }
    void setShape(int shape);
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color color);
    int borderWidth() const { return borderWidth_; }
    void setBorderWidth(int pixels);
    Color fillColor() const { return fillColor_; }
    void setFillColor(Color color);
    int fillStyle() const { return fillStyle_; }  // 0 solid, 1 transparent (the default)
    void setFillStyle(int style);
    int backStyle() const { return backStyle_; }  // 0 transparent (the default), 1 opaque
    void setBackStyle(int style);

private:
    friend class detail::ShapeWidget;
    int shape_ = Rectangle;
    Color borderColor_ = colors::Black;
    int borderWidth_ = 1;
    Color fillColor_ = colors::Black;
    int fillStyle_ = 1;
    int backStyle_ = 0;
};

// A picture, stretched to the control's size or shown at its own size.
class Image : public Control {
public:
    Image(Form& form, const QString& name, int index = -1);

    void setPicture(const QImage& picture);
    // Loads a picture from a Linux path (callers resolve Windows paths first); false when the
    // file is missing or not a picture (the control then shows none).
    bool loadPicture(const QString& path);
    QImage picture() const { return picture_; }
    bool stretch() const { return stretch_; }
    void setStretch(bool stretch);

private:
    void update();
    QImage picture_;
    bool stretch_ = false;
};

// The common controls' progress bar.
class ProgressBar : public Control {
public:
    ProgressBar(Form& form, const QString& name, int index = -1);

    int min() const;
    void setMin(int value);
    int max() const;
    void setMax(int value);
    int value() const;
    void setValue(int value);  // clamped to min..max
};

}  // namespace forms
