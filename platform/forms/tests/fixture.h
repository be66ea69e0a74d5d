// A small form for the tests: two text boxes, a button, a label, a text box array.
#pragma once

#include "forms/forms.h"
#include "forms/testing.h"
#include "temp_machine.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}

struct TinyForm : forms::Form {
    TinyForm() : Form("frmTiny", 6000, 3000)
    {
        setCaption("テスト");
        txtA = &addTextBox("txtA", 120, 120, 1500, 300);
        txtB = &addTextBox("txtB", 120, 600, 1500, 300);
        cmdGo = &addButton("cmdGo", 120, 1200, 885, 615);
        cmdGo->setCaption("10：       実行");
        lblMsg = &addLabel("lblMsg", 120, 2000, 4000, 300);
        txtM = &addArray<forms::TextBox>("txtM");
        for (int i = 1; i <= 3; ++i) txtM->add(i, 2000, 120 + 400 * (i - 1), 300, 300);
        // Every focus and change event is logged.
        for (forms::TextBox* box : {txtA, txtB}) {
            const QString n = box->name();
            box->onGotFocus = [this, n] { log << "got " + n; };
            box->onLostFocus = [this, n] { log << "lost " + n; };
            box->onChange = [this, n, box] { log << "change " + n + "=" + box->text(); };
        }
        cmdGo->onGotFocus = [this] { log << "got cmdGo"; };
        cmdGo->onLostFocus = [this] { log << "lost cmdGo"; };
        cmdGo->onClick = [this] { log << "click cmdGo"; };
        txtM->onGotFocus = [this](int i) { log << QStringLiteral("got txtM(%1)").arg(i); };
        txtM->onLostFocus = [this](int i) { log << QStringLiteral("lost txtM(%1)").arg(i); };
    }

    forms::TextBox* txtA;
    forms::TextBox* txtB;
    forms::CommandButton* cmdGo;
    forms::Label* lblMsg;
    forms::ControlArray<forms::TextBox>* txtM;
    QStringList log;
};

// Shows a fresh TinyForm (heap: unload deletes it later) and clears its log.
inline TinyForm* shownTinyForm()
{
    auto* form = new TinyForm;
    form->show();
    form->log.clear();
    return form;
}

// Unloads and deletes whatever forms a test left loaded.
struct FormsCleanup {
    ~FormsCleanup()
    {
        for (forms::Form* f : forms::Form::loadedForms()) f->unload();
        forms::test::flushDeletes();
    }
};
