// Message boxes through the fake; beep, clock, sleep and end.
#include "fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest-spi.h>

TEST(MessageBoxes, FakeRecordsEveryBoxAndAnswersFromItsQueue)
{
    forms::setAppTitle("QL6LIVE");
    forms::test::FakeMessageBoxes boxes;
    // Answers are used in the order they are queued: the first box gets Retry (4), the second
    // Cancel (2).
    boxes.answer(forms::mb::Retry).answer(forms::mb::Cancel);
    // 4133 is 4096 + 32 + 5: system modal, question icon, Retry and Cancel buttons.
    EXPECT_EQ(forms::msgBox("画面ＯＰＥＮ失敗 ERROR-CODE = 1F", 4133, "TEMUX"), 4);
    EXPECT_EQ(forms::msgBox("画面ＯＰＥＮ失敗 ERROR-CODE = 1F", 4133, "TEMUX"), 2);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, "画面ＯＰＥＮ失敗 ERROR-CODE = 1F");
    EXPECT_EQ(boxes.boxes()[0].style, 4133);
    EXPECT_EQ(boxes.boxes()[0].title, "TEMUX");

    boxes.answer(forms::mb::OK);
    forms::msgBox("エミュレータは起動されませんでした", 4144);
    // The record keeps the title as the caller passed it apart from the one the user would see.
    EXPECT_EQ(boxes.boxes()[2].title, "");
    EXPECT_EQ(boxes.boxes()[2].shownTitle, "QL6LIVE") << "an empty title shows the program's";
}

TEST(MessageBoxes, ABoxWithNoQueuedAnswerFailsTheTestAndAnswersAsClosed)
{
    forms::test::FakeMessageBoxes boxes;
    int answer = 0;
    // The macro passes only when the statement raises exactly one non-fatal failure whose message
    // contains the given text, here the text of the box. The assignment inside it still takes
    // effect, so the answer can be checked afterwards.
    EXPECT_NONFATAL_FAILURE(answer = forms::msgBox("予期せぬエラー", 32, "？？？"), "予期せぬエラー");
    EXPECT_EQ(answer, forms::mb::OK);
    EXPECT_NONFATAL_FAILURE(answer = forms::msgBox("x", 4133), "without a queued answer");
    EXPECT_EQ(answer, forms::mb::Cancel);
}

// The low digits of the style choose the buttons, and icon and modality flags must not change the
// answer. OK alone gives 1, a set with Cancel gives 2 (styles 1 and 5), and Yes/No gives 7, which
// is No.
TEST(MessageBoxes, ClosedAnswersByButtons)
{
    EXPECT_EQ(forms::closeAnswer(0), 1);
    EXPECT_EQ(forms::closeAnswer(4096 + 48 + 1), 2);
    EXPECT_EQ(forms::closeAnswer(4096 + 32 + 5), 2);
    EXPECT_EQ(forms::closeAnswer(4), 7);
}

TEST(Services, FakeCountsBeepsAdvancesTheClockBySleepsAndRecordsTheEnd)
{
    forms::test::FakeServices fake;
    const QDateTime start = forms::now();
    forms::beep();
    forms::sleep(1000);
    // Under the fake this call returns, so the expectations after it still run.
    forms::end(0);
    EXPECT_EQ(fake.beeps, 1);
    EXPECT_EQ(fake.sleeps, (std::vector<int>{1000}));
    // An exact match is possible because the fake's clock moves by the sleep and not by the time
    // the test takes.
    EXPECT_EQ(start.msecsTo(forms::now()), 1000);
    EXPECT_EQ(fake.ends, (std::vector<int>{0}));
}

TEST(Services, FakePrintsRecordTheImageAndFailuresReachTheCaller)
{
    FormsCleanup cleanup;
    forms::test::FakeServices fake;
    TinyForm* f = shownTinyForm();
    forms::printForm(*f);
    ASSERT_EQ(fake.printedForms.size(), 1u);
    EXPECT_EQ(fake.printedForms[0], "frmTiny");
    // The image is measured in device pixels: a widget of 200 x 100 at ratio 2 gives 400 x 200.
    EXPECT_EQ(fake.printedImages[0].size(), f->widget()->size() * f->widget()->devicePixelRatio());
    fake.printFailure = "Printer error";
    EXPECT_THROW(forms::printForm(*f), forms::PrintError);
}

// The real boxes: Qt's message box with the style's icon and buttons, on top of everything.
TEST(MessageBoxes, QtBoxShowsTheStyleAndReturnsTheButtonChosen)
{
    forms::setAppTitle("VELNOR 電子カタログ インストール");
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        bool onTop = false;
        Qt::WindowModality modality = Qt::NonModal;
    };
    // Call this before msgBox, which blocks until the box is answered: the zero timer fires inside
    // the box's own event loop. The lambda holds a reference to seen, which must therefore outlive
    // that msgBox call.
    auto answerWith = [](QMessageBox::StandardButton button, Seen& seen) {
        QTimer::singleShot(0, [button, &seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                seen.buttons << QString::number(box->standardButton(b));
            seen.onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
            seen.modality = box->windowModality();
            // The click ends the box, so everything is read from it first.
            box->button(button)->click();
        });
    };
    Seen seen;
    answerWith(QMessageBox::Retry, seen);
    EXPECT_EQ(forms::msgBox("画面ＯＰＥＮ失敗 ERROR-CODE = 1F", 4133, "TEMUX"), forms::mb::Retry);
    EXPECT_EQ(seen.title, "TEMUX");
    EXPECT_EQ(seen.text, "画面ＯＰＥＮ失敗 ERROR-CODE = 1F");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons.size(), 2);
    EXPECT_TRUE(seen.onTop);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);

    Seen second;
    answerWith(QMessageBox::Ok, second);
    // Without 4096 in the style the box does not stay on top, and without a title it shows the
    // program's.
    EXPECT_EQ(forms::msgBox("フロッピーを抜いてください。", 48), forms::mb::OK);
    EXPECT_EQ(second.title, "VELNOR 電子カタログ インストール");
    EXPECT_EQ(second.icon, QMessageBox::Warning);
    EXPECT_EQ(second.buttons, QStringList{QString::number(QMessageBox::Ok)});
    EXPECT_FALSE(second.onTop);

    Seen third;
    answerWith(QMessageBox::Cancel, third);
    // 4096 + 16 + 1 is system modal, critical icon, OK and Cancel.
    EXPECT_EQ(forms::msgBox("x", 4096 + 16 + 1, "t"), forms::mb::Cancel);
    EXPECT_EQ(third.icon, QMessageBox::Critical);
}
