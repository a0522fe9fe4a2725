// The small dialogs: link settings, clock, serial number and the extended-functions password.
#include "dialogs/TPassForm.h"
#include "dialogs/TfrmComSetup.h"
#include "dialogs/TfrmInputStr.h"
#include "dialogs/TfrmInputTime.h"

#include "common/Prompter.h"
#include "RecordingPrompter.h"
#include "live/PassForm.h"
#include "live/PasswordHash.h"
#include "service/RegStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

// Runs each dialog against a RecordingPrompter, so message boxes are recorded instead of shown,
// and against a settings directory of its own for each test.
class DialogsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Installed as the global prompter in init; boxes records every message in order, and answers
    // supplies the replies to questions.
    RecordingPrompter m_prompter;

    // Looks a control up by object name; qFatal stops the whole run when the name is absent, so a
    // renamed control fails loudly instead of as a null dereference.
    template <typename T>
    static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }

private slots:
    void init()
    {
        // Each test gets a new subdirectory (s0, s1, ...) of the temporary dir, so a password or
        // port setting stored by one test is not seen by the next; both password tests rely on
        // this to start with no stored password.
        regstore::setDirectoryForTests(m_dir.path() + QStringLiteral("/s") + QString::number(qrand_counter++));
        m_prompter.boxes.clear();
        m_prompter.answers.clear();
        Prompter::install(&m_prompter);
    }
    void cleanup()
    {
        // Uninstalls the prompter and the settings directory, so neither outlives the test that
        // set it up.
        Prompter::install(nullptr);
        regstore::setDirectoryForTests(QString());
    }

    void comSetupRoundTrip()
    {
        TPortProperties p;
        // p holds the values the dialog must show; FormCreate loads them into the controls.
        p.Dcb.BaudRate = 9600;
        p.Dcb.ByteSize = 7;
        p.Dcb.Parity = SerialParity::Even;
        p.Timeouts.ReadTotalTimeoutConstant = 250;
        p.TryCntRead = 4;
        TfrmComSetup d(p);
        d.FormCreate();
        QCOMPARE(child<QComboBox>(&d, "cbBaudRate")->currentText(), QStringLiteral("9600"));
        // ByteSize 7 appears at combo index 1, and Even parity appears as the text Чет.
        QCOMPARE(child<QComboBox>(&d, "cbByteSize")->currentIndex(), 1);
        QCOMPARE(child<QComboBox>(&d, "cbParity")->currentText(), QStringLiteral("Чет"));
        QCOMPARE(child<QLineEdit>(&d, "edReadTotalTimeoutConstant")->text(), QStringLiteral("250"));
        QCOMPARE(child<QSpinBox>(&d, "edTryCntRead")->value(), 4);
        // The retry count is capped at 20 by the spin box.
        QCOMPARE(child<QSpinBox>(&d, "edTryCntRead")->maximum(), 20);

        child<QComboBox>(&d, "cbByteSize")->setCurrentText(QStringLiteral("5"));
        child<QComboBox>(&d, "cbBaudRate")->setCurrentText(QStringLiteral("57600"));
        child<QLineEdit>(&d, "edWriteTotalTimeoutConstant")->setText(QStringLiteral("40"));
        child<QCheckBox>(&d, "cbPurgeComRead")->setChecked(true);
        // Button1 writes the edited controls back into p, the same object given to the
        // constructor.
        child<QPushButton>(&d, "Button1")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(int(p.Dcb.ByteSize), 5);
        QCOMPARE(p.Dcb.BaudRate, 57600u);
        QCOMPARE(p.Timeouts.WriteTotalTimeoutConstant, 40u);
        QVERIFY(p.PurgeComRead);
        // Valid input shows no message.
        QVERIFY(m_prompter.boxes.isEmpty());

        // Letters in a time-out: the settings stay as they were, the error is shown, OK still closes.
        d.FormCreate();
        // The rate change to 1200 shows that nothing is written when another field fails: the rate
        // stays 57600.
        child<QComboBox>(&d, "cbBaudRate")->setCurrentText(QStringLiteral("1200"));
        child<QLineEdit>(&d, "edReadIntervalTimeout")->setText(QStringLiteral("abc"));
        child<QPushButton>(&d, "Button1")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(p.Dcb.BaudRate, 57600u);
        QCOMPARE(m_prompter.boxes.size(), 1);
        // The error text ends with the tag of the handler that reported it.
        QVERIFY(m_prompter.boxes[0].text.endsWith(QStringLiteral("[TfrmComSetup.Button1Click]")));

        // A stored rate outside the list cannot be shown.
        p.Dcb.BaudRate = 12345;
        d.FormCreate();
        // 12345 is not among the combo's rates, so FormCreate reports a read error instead of
        // showing it.
        QCOMPARE(m_prompter.boxes.last().text, QStringLiteral("Ошибка при считываение настроек порта"));
    }

    void clockDialog()
    {
        TfrmInputTime d;
        QString clockCell;
        QList<ControllerClockBytes> sent;
        // Both callbacks are injected: the dialog reads the status cell through statusClockText
        // and sends through setRealTime; capturing by reference lets the test change clockCell
        // between calls.
        d.statusClockText = [&] { return clockCell; };
        d.setRealTime = [&](const ControllerClockBytes &b) { sent << b; };
        QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(d.windowFlags() & Qt::WindowStaysOnTopHint);

        // An empty cell and the two status texts are not a time: FormShow returns false and shows
        // the no-data message.
        for (const QString &bad : {QString(), QStringLiteral("Неисправны"),
                                   QStringLiteral("Невозможно преобразовать время контроллера")}) {
            clockCell = bad;
            QVERIFY(!d.FormShow());
            QCOMPARE(m_prompter.boxes.last().text, QStringLiteral("Нет данных с устройства"));
        }
        clockCell = QStringLiteral("15.03.2026 12:45:30");
        QVERIFY(d.FormShow());
        QCOMPARE(d.dateEdit()->date(), QDate(2026, 3, 15));
        QCOMPARE(d.timeEdit()->time(), QTime(12, 45, 30));
        d.But_WriteDateClick();
        QCOMPARE(sent.size(), 1);
        // Trace: 15.03.2026 12:45:30 goes out as 30, 45 and 12 in bytes 1 to 3, 15 and 3 in bytes
        // 5 and 6, and 26, the year modulo 100, in byte 7; bytes 0 and 4 are 0 here.
        QCOMPARE(sent[0], (ControllerClockBytes{0, 30, 45, 12, 0, 15, 3, 26}));

        // Counted now, so the check below sees exactly one new message.
        const int boxes = int(m_prompter.boxes.size());
        // Lowered so setDate can hold 1999 instead of being clamped to the editor's minimum.
        d.dateEdit()->setMinimumDate(QDate(1990, 1, 1));
        d.dateEdit()->setDate(QDate(1999, 12, 31));
        // A 1999 date is refused: nothing more is sent, and the no-data message appears once more.
        d.But_WriteDateClick();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(m_prompter.boxes.size(), boxes + 1);
        QCOMPARE(m_prompter.boxes.last().text, QStringLiteral("Нет данных с устройства"));
    }

    void serialNumberDialog()
    {
        TfrmInputStr d;
        QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(d.serialNumber(), QString());
        // Moves the cursor to the start, so the keys fill from the first position.
        d.edtSN()->home(false);
        QTest::keyClicks(d.edtSN(), QStringLiteral("12a345678"));
        // The letter a is dropped and the eight digits are kept.
        QCOMPARE(d.serialNumber(), QStringLiteral("12345678"));
    }

    void passwordFlows()
    {
        PassFormModel model;
        TPassForm d(model);
        auto *old = child<QLineEdit>(&d, "OldEdit");
        auto *n1 = child<QLineEdit>(&d, "NewEdit");
        auto *n2 = child<QLineEdit>(&d, "NewEdit2");
        auto *box = child<QGroupBox>(&d, "PassBox");
        auto *splitter = child<QToolButton>(&d, "cxCh");

        // First use: forced change layout, the change box cannot be closed.
        QVERIFY(model.toggleExtended());
        // With no stored password the dialog opens in the change layout: box shown, splitter
        // button disabled, height 275.
        d.show();
        QVERIFY(box->isVisible());
        QVERIFY(!splitter->isEnabled());
        QCOMPARE(d.height(), 275);
        old->setText(QStringLiteral("lindro"));
        n1->setText(QStringLiteral("abc"));
        n2->setText(QStringLiteral("abd"));
        // Different new passwords give a message and keep the dialog open.
        d.confirmPassword();
        QCOMPARE(m_prompter.boxes.last().text, QStringLiteral("Пароли не совпадают!"));
        QVERIFY(d.isVisible());
        n1->clear();
        n2->clear();
        // Two empty fields give a different message.
        d.confirmPassword();
        QCOMPARE(m_prompter.boxes.last().text, QStringLiteral("Введите новый пароль!"));
        n1->setText(QStringLiteral("abc"));
        n2->setText(QStringLiteral("abc"));
        // Matching passwords close the dialog, show the extended functions and store the hash of
        // abc.
        d.confirmPassword();
        QVERIFY(!d.isVisible());
        QVERIFY(model.extendedShown());
        QCOMPARE(PassFormModel::storedHash(), PasswordHash(QStringLiteral("abc")));

        // Set: the enter layout; a wrong password keeps the dialog and the functions hidden.
        QVERIFY(!model.toggleExtended());   // shown -> hidden without a dialog
        // The functions are hidden again, so this toggle needs the dialog, now with a password
        // stored.
        QVERIFY(model.toggleExtended());
        // Enter layout: box hidden, height 166, splitter enabled.
        d.show();
        QVERIFY(!box->isVisible());
        QCOMPARE(d.height(), 166);
        QVERIFY(splitter->isEnabled());
        old->setText(QStringLiteral("wrong"));
        // Return in the old-password field submits it.
        QTest::keyClick(old, Qt::Key_Return);
        QCOMPARE(m_prompter.boxes.last().text, QStringLiteral("Введен неверный пароль!"));
        QVERIFY(!model.extendedShown());
        splitter->click();   // opens the change box
        QVERIFY(box->isVisible());
        QCOMPARE(d.height(), 275);
        // Cancelling leaves the stored hash as it was.
        d.reject();
        QVERIFY(!d.isVisible());
        QCOMPARE(PassFormModel::storedHash(), PasswordHash(QStringLiteral("abc")));
    }

    void passwordFirstUseCancelWithdrawsDefault()
    {
        PassFormModel model;
        TPassForm d(model);
        QVERIFY(model.toggleExtended());
        d.show();
        // On first use, showing the dialog stores the default password's hash; Cancel below
        // withdraws it, leaving the stored hash empty.
        QCOMPARE(PassFormModel::storedHash(), PassFormModel::defaultPasswordHash());
        child<QPushButton>(&d, "Canc")->click();
        QCOMPARE(PassFormModel::storedHash(), QString());
        QVERIFY(!model.extendedShown());
    }

private:
    // Suffix counter for init's per-test settings directories.
    int qrand_counter = 0;
};

// One application object for all tests; each test function runs between init and cleanup.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
