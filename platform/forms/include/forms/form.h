// Forms: a top-level window with its design size in twips and its controls.
//
// A screen is a class derived from Form that adds its controls in its constructor (that is its
// design) and sets the events it handles:
//
//     class FrmDemo : public forms::Form {
//     public:
//         FrmDemo() : Form("frmDemo", 9660, 6915) {
//             setCaption("デモ");
//             txtName = &addTextBox("txtName", 600, 600, 1500, 300);
//             txtName->setMaxLength(5);
//             cmdOk = &addButton("cmdOk", 600, 6240, 885, 615);
//             txtM = &addArray<forms::TextBox>("txtM");
//             for (int i = 1; i <= 8; ++i) txtM->add(i, 600, 1200 + 300 * i, 300, 300);
//             onLoad = [this] { ... };
//             cmdOk->onClick = [this] { ... };
//             txtM->onKeyDown = [this](int i, int& keyCode, int shift) { ... };
//         }
//         forms::TextBox* txtName; forms::CommandButton* cmdOk;
//         forms::ControlArray<forms::TextBox>* txtM;
//     };
//
// Life of a form, as on the original platform:
// - Forms are created with new. Construction is the design state; nothing runs yet.
// - load() runs Load once (show() loads first when needed).
// - show() loads, shows the window and, the first time only, runs Activate; with the default
//   timing Activate runs synchronously before show() returns. After Activate, when the logical
//   focus is not on one of this form's controls, the first control in tab order that can take
//   it gets it (GotFocus runs). Showing a form that is shown already raises it; no events.
// - unload() runs QueryUnload, then Unload; either can cancel. Then the window closes, the form
//   counts as unloaded and the object deletes itself from the event loop (deleteLater): keep
//   QPointer<Form> to a form that may unload. Showing a fresh copy of a screen is a new object.
// - The user closing the window is unload(UnloadMode::ControlMenu).
// - When the last loaded form unloads, Application::exec() returns (see application.h).
#pragma once

#include "forms/controls.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace forms {

template <typename T>
class ControlArray;

enum class UnloadMode : int { ControlMenu = 0, Code = 1, AppWindows = 2, TaskManager = 3 };
enum class WindowState : int { Normal = 0, Minimized = 1, Maximized = 2 };
enum class ActivateTiming { Synchronous, Deferred };

class Form : public QObject {
public:
    // Design width and height in twips.
    Form(const QString& name, double designWidth, double designHeight);
    ~Form() override;

    QString name() const { return name_; }
    QWidget* widget() const { return window_; }

    // -- controls ------------------------------------------------------------------------------
    TextBox& addTextBox(const QString& name, double left, double top, double width, double height);
    Label& addLabel(const QString& name, double left, double top, double width, double height);
    CommandButton& addButton(const QString& name, double left, double top, double width,
                             double height);
    Line& addLine(const QString& name, double x1, double y1, double x2, double y2);
    Shape& addShape(const QString& name, double left, double top, double width, double height);
    Image& addImage(const QString& name, double left, double top, double width, double height);
    ProgressBar& addProgressBar(const QString& name, double left, double top, double width,
                                double height);
    // A control array; its elements are added with ControlArray::add (addLine for lines).
    template <typename T>
    ControlArray<T>& addArray(const QString& name);

    // Every control, arrays' elements included, in the order they were added.
    std::vector<Control*> controls() const;
    // A control by name (and index for an array's element); nullptr when there is none.
    Control* control(const QString& name, int index = -1) const;
    // Controls in tab order (Control::tabIndex).
    std::vector<Control*> tabOrder() const;
    // The logical focus when it is on one of this form's controls, else nullptr.
    Control* activeControl() const;

    // -- properties ----------------------------------------------------------------------------
    QString caption() const;
    void setCaption(const QString& caption);
    // Window size and place in twips (the window's size; borderless forms have no frame).
    double left() const;
    double top() const;
    double width() const;
    double height() const;
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    void move(double left, double top, double width, double height);
    // The client area in twips.
    double scaleWidth() const;
    double scaleHeight() const;
    double designWidth() const { return designWidth_; }
    double designHeight() const { return designHeight_; }

    // 0 none, 1 fixed single, 2 sizable (the default), 3 fixed dialog. Set before showing.
    int borderStyle() const { return borderStyle_; }
    void setBorderStyle(int style);
    bool controlBox() const { return controlBox_; }
    void setControlBox(bool on);
    bool minButton() const { return minButton_; }
    void setMinButton(bool on);
    bool maxButton() const { return maxButton_; }
    void setMaxButton(bool on);
    // Kept for the program to read; Linux desktops are not told (borderless maximised screens
    // cover the task bar anyway).
    bool showInTaskbar() const { return showInTaskbar_; }
    void setShowInTaskbar(bool on) { showInTaskbar_ = on; }
    WindowState windowState() const;
    void setWindowState(WindowState state);
    // Shown without taking the window focus (an overlay that covers a screen while it works).
    void setShowWithoutActivating(bool on);

    Color backColor() const { return backColor_; }
    void setBackColor(Color color);
    Color foreColor() const { return foreColor_; }
    void setForeColor(Color color);
    int mousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);  // pointers::Default, Hourglass ...

    // The font that controls added from now on start with ("ＭＳ Ｐゴシック" 9 point unless set):
    // their widgets are laid out in it from the start, so a form whose controls all use one font
    // sets it before it adds them and no other font is loaded for them. A form that its load
    // scales (every font times shownRatio, glyphs stretched to shownStretch percent, 0 for none)
    // gives that scaling: the widgets are then laid out in the font they are shown in, while the
    // font properties keep the design's size until the scaling sets them.
    void setControlFont(const QString& name, double points, double shownRatio = 1, int shownStretch = 0);
    QString controlFontName() const { return controlFontName_; }
    double controlFontSize() const { return controlFontSize_; }

    void setActivateTiming(ActivateTiming timing) { activateTiming_ = timing; }

    // -- life ----------------------------------------------------------------------------------
    bool loaded() const { return loaded_; }
    bool activated() const { return activated_; }
    // The window is shown (not hidden, not unloaded).
    bool shown() const;
    void load();
    void show();
    void hide();
    // True when the form is unloaded afterwards (false: cancelled by QueryUnload or Unload).
    bool unload(UnloadMode mode = UnloadMode::Code);
    // Paints the window and its controls now, without running the event loop.
    void refresh();
    // Brings the window to the front and gives it the window focus.
    void activateWindow();

    // The forms that are loaded, in the order they were loaded.
    static std::vector<Form*> loadedForms();

    // -- events --------------------------------------------------------------------------------
    std::function<void()> onLoad;
    std::function<void()> onActivate;
    std::function<void(bool& cancel, UnloadMode mode)> onQueryUnload;
    std::function<void(bool& cancel)> onUnload;

    // For the toolkit (ControlArray::add creates elements with it).
    template <typename T>
    T& createControl(const QString& name, int index);

private:
    friend class Control;
    friend class FocusTracker;
    void adopt(std::unique_ptr<Control> control);
    void removeFromTabOrder(Control* control);
    void runActivate();
    void applyWindowFlags();
    void applyBackColor();
    void closedByUser();
    class Window;

    QString name_;
    double designWidth_, designHeight_;
    QWidget* window_;  // a Form::Window
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<std::unique_ptr<ControlArrayBase>> arrays_;
    std::vector<Control*> tabOrder_;
    int borderStyle_ = 2;
    bool controlBox_ = true, minButton_ = true, maxButton_ = true, showInTaskbar_ = true;
    WindowState windowState_ = WindowState::Normal;
    Color backColor_ = colors::ButtonFace;
    Color foreColor_ = colors::WindowText;
    int mousePointer_ = 0;
    QString controlFontName_ = QStringLiteral("ＭＳ Ｐゴシック");
    double controlFontSize_ = 9;
    ActivateTiming activateTiming_ = ActivateTiming::Synchronous;
    bool loaded_ = false, activated_ = false, unloading_ = false, unloaded_ = false;
};

// A control array: elements by index, VB style txtHINBAN1(i). The handlers of ControlArrayBase
// run for every element whose own handler is unset.
template <typename T>
class ControlArray : public ControlArrayBase {
public:
    ControlArray(Form& form, const QString& name) : ControlArrayBase(form, name) {}

    T& add(int index, double left, double top, double width, double height)
    {
        T& element = form_->createControl<T>(name_, index);
        adopt(element);
        element.move(left, top, width, height);
        elements_[index] = &element;
        return element;
    }
    // For arrays of lines: the two points.
    T& addLine(int index, double x1, double y1, double x2, double y2)
    {
        T& element = form_->createControl<T>(name_, index);
        adopt(element);
        element.setPoints(x1, y1, x2, y2);
        elements_[index] = &element;
        return element;
    }

    // The element; std::out_of_range when the array has no element with that index.
    T& operator()(int index) const
    {
        auto it = elements_.find(index);
        if (it == elements_.end())
            throw std::out_of_range("control array element does not exist");
        return *it->second;
    }
    T* at(int index) const
    {
        auto it = elements_.find(index);
        return it == elements_.end() ? nullptr : it->second;
    }
    bool exists(int index) const { return elements_.count(index) != 0; }
    int count() const { return int(elements_.size()); }
    int lbound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
    int ubound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
    // The elements in index order.
    std::vector<T*> elements() const
    {
        std::vector<T*> out;
        for (const auto& [i, e] : elements_) out.push_back(e);
        return out;
    }

private:
    std::map<int, T*> elements_;
};

template <typename T>
T& Form::createControl(const QString& name, int index)
{
    auto control = std::make_unique<T>(*this, name, index);
    T& ref = *control;
    adopt(std::move(control));
    return ref;
}

template <typename T>
ControlArray<T>& Form::addArray(const QString& name)
{
    auto array = std::make_unique<ControlArray<T>>(*this, name);
    ControlArray<T>& ref = *array;
    arrays_.push_back(std::move(array));
    return ref;
}

}  // namespace forms
