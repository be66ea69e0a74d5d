/*
 * Implements a form as a top-level Qt window together with the controls it owns, converting
 * between form units and pixels through Screen. A form goes once through load, show, activation
 * and unload; after unload it cannot be loaded or shown again and is deleted from the event loop.
 * Handlers run in the middle of these steps and may unload or destroy the form, so the steps check
 * for that before going on. The focused control is not stored here but asked of FocusTracker,
 * which serves all forms.
 */
#include "forms/form.h"

#include "forms/focus.h"
#include "forms/screen.h"
#include "widgets.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QPalette>
#include <QTimer>

#include <algorithm>

namespace forms {

namespace {

// Forms in the order they were loaded, as plain pointers. load adds an entry; unload and the
// destructor remove it.
std::vector<Form*>& loadedList()
{
    static std::vector<Form*> list;
    return list;
}

bool windowless(Kind kind)
{
    return kind == Kind::Label || kind == Kind::Line || kind == Kind::Shape || kind == Kind::Image;
}

// Being listed only gives a control a place in the order. Whether it can be reached is tested
// later with tabStop and canTakeFocus.
bool inTabOrder(Kind kind)
{
    return kind == Kind::TextBox || kind == Kind::Label || kind == Kind::CommandButton
           || kind == Kind::ProgressBar;
}

Qt::CursorShape cursorFor(int pointer)
{
    switch (pointer) {
    case pointers::Cross: return Qt::CrossCursor;
    case pointers::IBeam: return Qt::IBeamCursor;
    case pointers::Hourglass: return Qt::WaitCursor;
    default: return Qt::ArrowCursor;
    }
}

// A single control (no array element) at its place on the form.
template <typename T>
T& addPlaced(Form& form, const QString& name, double left, double top, double width, double height)
{
    auto& c = form.createControl<T>(name, -1);
    c.move(left, top, width, height);
    return c;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
Form::Window::Window(Form* form) : QWidget(nullptr), form(form)
{
    // The Form deletes the window in its destructor, so Qt must not delete it on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    // The controls' default font: a new text box lays out its (empty) text in the font it
    // inherits before its own font is set, and with this one that is a font it uses anyway.
    setFont(detail::controlFont(QStringLiteral("ＭＳ Ｐゴシック"), 9, false, 0));
}

bool Form::Window::focusNextPrevChild(bool next)
{
    FocusTracker::instance().tab(*form, next);
    // True even when tab found no control, so that Qt does not look for a next widget by its own
    // order.
    return true;
}

void Form::Window::closeEvent(QCloseEvent* event)
{
    // Once unload has begun there is nothing left to ask, so the close goes through. Otherwise the
    // event is refused and unload decides: it hides the window itself, and a cancelled unload
    // leaves it open.
    if (form->unloaded_ || form->unloading_) {
        event->accept();
        return;
    }
    event->ignore();
    form->closedByUser();
}

void Form::Window::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // The desktop gave the window back: Qt's focus follows the logical focus, no rules.
        Control* current = FocusTracker::instance().current();
        if (current && &current->form() == form && current->widget()
            && !current->widget()->hasFocus())
            FocusTracker::instance().moveTo(current);
    }
}

void Form::Window::keyPressEvent(QKeyEvent* event)
{
    event->accept();  // no key preview: keys the controls pass on end here
}

// ---------------------------------------------------------------------------------------------
Form::Form(const QString& name, double designWidth, double designHeight)
    : name_(name), designWidth_(designWidth), designHeight_(designHeight),
      window_((detail::awaitFonts(), new Window(this)))
{
    window_->setObjectName(name);
    // The size comes before the flags, since applyWindowFlags freezes the current size for border
    // styles 1 and 3.
    window_->resize(Screen::toPixelsX(designWidth), Screen::toPixelsY(designHeight));
    applyBackColor();
    applyWindowFlags();
}

// Destroying a form runs no unload handlers. The tracker is told while the controls still exist,
// because formUnloaded asks them which form they belong to; the controls then go before the
// window.
Form::~Form()
{
    auto& list = loadedList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    FocusTracker::instance().formUnloaded(this);
    unloaded_ = true;
    controls_.clear();
    arrays_.clear();
    delete window_;
}

void Form::adopt(std::unique_ptr<Control> control)
{
    Control* c = control.get();
    QWidget* w = c->widget();
    if (w) {
        // An array element named Item with index 2 becomes "Item(2)"; a single control, with index
        // -1, stays "Item".
        w->setObjectName(c->index() >= 0 ? QStringLiteral("%1(%2)").arg(c->name()).arg(c->index())
                                         : c->name());
        if (c->focusable())
            w->setFocusPolicy(Qt::StrongFocus);
        else
            w->setFocusPolicy(Qt::NoFocus);
        if (windowless(c->kind())) {
            // Under every windowed control, above the windowless ones added before.
            for (const auto& other : controls_)
                if (!windowless(other->kind()) && other->widget()) {
                    w->stackUnder(other->widget());
                    break;
                }
        }
        // Placed before it is shown: a widget shown without a size of its own would first be
        // sized to its contents, which loads its font for nothing.
        c->applyGeometry();
        w->show();
    } else {
        c->applyGeometry();
    }
    // The move changes only the owner, so c stays valid for the tab order below.
    controls_.push_back(std::move(control));
    if (inTabOrder(c->kind()))
        tabOrder_.push_back(c);
}

// tabOrder_ does not own its controls, so one that is going away has to be taken out or tabbing
// would follow a dead pointer. A control that is not listed changes nothing.
void Form::removeFromTabOrder(Control* control)
{
    tabOrder_.erase(std::remove(tabOrder_.begin(), tabOrder_.end(), control), tabOrder_.end());
}

TextBox& Form::addTextBox(const QString& name, double l, double t, double w, double h)
{
    return addPlaced<TextBox>(*this, name, l, t, w, h);
}

Label& Form::addLabel(const QString& name, double l, double t, double w, double h)
{
    return addPlaced<Label>(*this, name, l, t, w, h);
}

CommandButton& Form::addButton(const QString& name, double l, double t, double w, double h)
{
    return addPlaced<CommandButton>(*this, name, l, t, w, h);
}

Line& Form::addLine(const QString& name, double x1, double y1, double x2, double y2)
{
    auto& c = createControl<Line>(name, -1);
    c.setPoints(x1, y1, x2, y2);
    return c;
}

Shape& Form::addShape(const QString& name, double l, double t, double w, double h)
{
    return addPlaced<Shape>(*this, name, l, t, w, h);
}

Image& Form::addImage(const QString& name, double l, double t, double w, double h)
{
    return addPlaced<Image>(*this, name, l, t, w, h);
}

ProgressBar& Form::addProgressBar(const QString& name, double l, double t, double w, double h)
{
    return addPlaced<ProgressBar>(*this, name, l, t, w, h);
}

std::vector<Control*> Form::controls() const
{
    std::vector<Control*> out;
    out.reserve(controls_.size());
    for (const auto& c : controls_) out.push_back(c.get());
    return out;
}

// Names match without regard to case, but the index must be equal: -1 finds a single control, not
// an element of an array. Returns null when nothing matches.
Control* Form::control(const QString& name, int index) const
{
    for (const auto& c : controls_)
        if (c->name().compare(name, Qt::CaseInsensitive) == 0 && c->index() == index)
            return c.get();
    return nullptr;
}

std::vector<Control*> Form::tabOrder() const { return tabOrder_; }

Control* Form::activeControl() const
{
    // The focus may be in another form, in which case this one has no active control.
    Control* c = FocusTracker::instance().current();
    return c && &c->form() == this ? c : nullptr;
}

// ---------------------------------------------------------------------------------------------
QString Form::caption() const { return window_->windowTitle(); }
void Form::setCaption(const QString& caption) { window_->setWindowTitle(caption); }

double Form::left() const { return Screen::fromPixelsX(window_->x()); }
double Form::top() const { return Screen::fromPixelsY(window_->y()); }
double Form::width() const { return Screen::fromPixelsX(window_->width()); }
double Form::height() const { return Screen::fromPixelsY(window_->height()); }
// Qt's width() and height() leave out the window frame, so the scale sizes equal width and height.
double Form::scaleWidth() const { return Screen::fromPixelsX(window_->width()); }
double Form::scaleHeight() const { return Screen::fromPixelsY(window_->height()); }
void Form::setLeft(double t) { window_->move(Screen::toPixelsX(t), window_->y()); }
void Form::setTop(double t) { window_->move(window_->x(), Screen::toPixelsY(t)); }
// A size of zero or less becomes one pixel.
void Form::setWidth(double t) { window_->resize(std::max(1, Screen::toPixelsX(t)), window_->height()); }
void Form::setHeight(double t) { window_->resize(window_->width(), std::max(1, Screen::toPixelsY(t))); }

void Form::move(double l, double t, double w, double h)
{
    window_->move(Screen::toPixelsX(l), Screen::toPixelsY(t));
    // A negative width or height means position only: with w = -1 and h = 500 the size stays as it
    // is.
    if (w >= 0 && h >= 0)
        window_->resize(std::max(1, Screen::toPixelsX(w)), std::max(1, Screen::toPixelsY(h)));
}

void Form::setBorderStyle(int style) { borderStyle_ = style; applyWindowFlags(); }
void Form::setControlBox(bool on) { controlBox_ = on; applyWindowFlags(); }
void Form::setMinButton(bool on) { minButton_ = on; applyWindowFlags(); }
void Form::setMaxButton(bool on) { maxButton_ = on; applyWindowFlags(); }

void Form::applyWindowFlags()
{
    const bool wasVisible = window_->isVisible();
    Qt::WindowFlags flags = Qt::Window;
    if (borderStyle_ == 0) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        // The minimize and maximize buttons depend on the control box, and maximize also on border
        // style 2. With style 1, maxButton_ set to true still shows no maximize button.
        if (controlBox_) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (minButton_) flags |= Qt::WindowMinimizeButtonHint;
            if (maxButton_ && borderStyle_ == 2) flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    const bool noFocus = window_->testAttribute(Qt::WA_ShowWithoutActivating);
    if (noFocus)
        flags |= Qt::WindowDoesNotAcceptFocus;
    window_->setWindowFlags(flags);
    if (borderStyle_ == 1 || borderStyle_ == 3)
        window_->setFixedSize(window_->size());
    // Qt hides a window when its flags are set, so a visible one has to be shown again.
    if (wasVisible)
        window_->show();
}

WindowState Form::windowState() const
{
    // A hidden form reports the state it will be shown in. A visible one asks the window, which
    // the user may have changed; minimized is tested first because a window can be minimized and
    // maximized at once.
    if (!window_->isVisible())
        return windowState_;
    const auto s = window_->windowState();
    if (s & Qt::WindowMinimized) return WindowState::Minimized;
    if (s & Qt::WindowMaximized) return WindowState::Maximized;
    return WindowState::Normal;
}

void Form::setWindowState(WindowState state)
{
    // Stored even when hidden, because show picks its call by this value.
    windowState_ = state;
    if (!window_->isVisible())
        return;
    switch (state) {
    case WindowState::Minimized: window_->showMinimized(); break;
    case WindowState::Maximized: window_->showMaximized(); break;
    case WindowState::Normal: window_->showNormal(); break;
    }
}

void Form::setShowWithoutActivating(bool on)
{
    window_->setAttribute(Qt::WA_ShowWithoutActivating, on);
    applyWindowFlags();
}

void Form::setBackColor(Color color) { backColor_ = color; applyBackColor(); }
void Form::setForeColor(Color color) { foreColor_ = color; applyBackColor(); }

void Form::applyBackColor()
{
    QPalette pal = window_->palette();
    pal.setColor(QPalette::Window, toQColor(backColor_));
    pal.setColor(QPalette::WindowText, toQColor(foreColor_));
    window_->setPalette(pal);
    window_->update();
}

void Form::setControlFont(const QString& name, double points, double shownRatio, int shownStretch)
{
    controlFontName_ = name;
    // Zero or negative points keep the earlier size. The stored size is unscaled: 9 points with a
    // ratio of 1.5 request 13.5 but leave 9 in controlFontSize_.
    if (points > 0) controlFontSize_ = points;
    // Written as a negation so that NaN also falls back to 1.
    if (!(shownRatio > 0)) shownRatio = 1;
    window_->setFont(detail::controlFont(controlFontName_, controlFontSize_ * shownRatio, false,
                                         std::clamp(shownStretch, 0, 4000)));
}

void Form::setMousePointer(int pointer)
{
    mousePointer_ = pointer;
    // The default removes the window's own cursor instead of forcing an arrow.
    if (pointer == pointers::Default)
        window_->unsetCursor();
    else
        window_->setCursor(cursorFor(pointer));
}

// ---------------------------------------------------------------------------------------------
bool Form::shown() const { return loaded_ && !unloaded_ && window_->isVisible(); }

void Form::load()
{
    if (loaded_ || unloaded_)
        return;
    // Set before the handler runs, so that a show or load call inside onLoad does not load the
    // form twice.
    loaded_ = true;
    loadedList().push_back(this);
    if (onLoad)
        onLoad();
}

void Form::show()
{
    if (unloaded_)
        return;
    if (!loaded_) {
        QPointer<Form> self(this);
        load();
        // onLoad may have destroyed the form, or unloaded it, which clears loaded_.
        if (!self || !loaded_)
            return;
    }
    if (window_->isVisible()) {
        activateWindow();
        return;
    }
    switch (windowState_) {
    case WindowState::Minimized: window_->showMinimized(); break;
    case WindowState::Maximized: window_->showMaximized(); break;
    case WindowState::Normal: window_->show(); break;
    }
    if (!window_->testAttribute(Qt::WA_ShowWithoutActivating))
        activateWindow();
    // Activation runs once in the form's life; hiding and showing again does not repeat it. The
    // deferred timer is tied to this object, so it does not fire after the form is destroyed.
    if (!activated_) {
        activated_ = true;
        if (activateTiming_ == ActivateTiming::Synchronous)
            runActivate();
        else
            QTimer::singleShot(0, this, [this] { runActivate(); });
    }
}

void Form::runActivate()
{
    QPointer<Form> self(this);
    // A deferred activation can arrive after the form was unloaded.
    if (unloaded_)
        return;
    if (onActivate) {
        onActivate();
        if (!self || unloaded_)
            return;
    }
    // The first control in tab order takes the focus unless the form already holds it.
    if (shown() && !activeControl()) {
        for (Control* c : tabOrder_)
            if (c->tabStop() && c->canTakeFocus()) {
                // Setting the focus can run handlers that change tabOrder_, so the loop must end
                // here without touching its iterator again.
                c->setFocus();
                break;
            }
    }
}

void Form::hide()
{
    window_->hide();
}

// True means the form is unloaded, was never loaded, or was destroyed by a handler. False means a
// handler cancelled, or that an unload is already running, as when onUnload calls unload again.
bool Form::unload(UnloadMode mode)
{
    if (unloaded_ || !loaded_)
        return true;
    if (unloading_)
        return false;
    QPointer<Form> self(this);
    unloading_ = true;
    bool cancel = false;
    if (onQueryUnload) {
        onQueryUnload(cancel, mode);
        if (!self) return true;
    }
    // Skipped when onQueryUnload has already cancelled.
    if (!cancel && onUnload) {
        onUnload(cancel);
        if (!self) return true;
    }
    if (cancel) {
        // Cleared so that a later attempt can ask the handlers again.
        unloading_ = false;
        return false;
    }
    // The flags change and the focus is dropped before the window is hidden, so code run by the
    // hiding finds the form unloaded and none of its controls current.
    loaded_ = false;
    unloaded_ = true;
    FocusTracker::instance().formUnloaded(this);
    window_->hide();
    auto& list = loadedList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    unloading_ = false;
    // The call may come from the window's own close event or a handler of this form, so the object
    // must outlive the current call.
    deleteLater();
    // Only loaded forms count: a form that was created but not loaded does not delay this call.
    if (list.empty())
        detail::lastFormUnloaded();
    return true;
}

void Form::closedByUser() { unload(UnloadMode::ControlMenu); }

// Paints at once, where update() would wait for the event loop.
void Form::refresh() { window_->repaint(); }

void Form::activateWindow()
{
    if (!window_->isVisible())
        return;
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window_->raise();  // (the offscreen platform has no stacking and says so)
    window_->activateWindow();
}

// Returns a copy, so a caller can go on looping while forms load or unload; the pointers in it can
// still go stale.
std::vector<Form*> Form::loadedForms() { return loadedList(); }

}  // namespace forms
