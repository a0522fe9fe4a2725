/*
 * Edits the application's port settings in a frameless modal dialog. The constructor builds one
 * control per setting. On every show, showEvent refills the controls from the referenced
 * TPortProperties through FormCreate, and "ОК" copies them back through applySettings before
 * accepting. Both directions keep the five timeout edits, their object names, their labels and the
 * TCommTimeouts fields in one shared index order. The interface language is not one of the port
 * settings: it is read from and written to the registry store under kRegKey.
 */
#include "dialogs/TfrmComSetup.h"

#include "service/RegStore.h"

#include "dialogs/DialogFrame.h"
#include "common/ErrorBox.h"
#include "common/Prompter.h"
#include "service/Log.h"
#include "service/WgError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Object names, labels and timeoutField all use the same index from 0 to 4, so an entry moved in
// one array must be moved in all three.
const char *const kTimeoutNames[5] = {"edReadIntervalTimeout", "edReadTotalTimeoutMultiplier",
                                      "edReadTotalTimeoutConstant", "edWriteTotalTimeoutMultiplier",
                                      "edWriteTotalTimeoutConstant"};
// Every entry goes through tr() when the rows are built, but only the third is marked for the
// translation tools.
const char *const kTimeoutLabels[5] = {"Read interval timeout, ms", "Read total timeout multiplier, ms",
                                       QT_TRANSLATE_NOOP("TfrmComSetup", "Ожидание ответа контроллера, мс"),
                                       "Write total timeout multiplier, ms",
                                       "Write total timeout constant, ms"};

// Maps an index from 0 to 4 to the matching field of t, so the loops can read and write the
// timeouts by index; both callers stay within that range.
std::uint32_t *timeoutField(TCommTimeouts &t, int i)
{
    std::uint32_t *f[5] = {&t.ReadIntervalTimeout, &t.ReadTotalTimeoutMultiplier, &t.ReadTotalTimeoutConstant,
                           &t.WriteTotalTimeoutMultiplier, &t.WriteTotalTimeoutConstant};
    return f[i];
}

// Sets the object name and returns the same widget, so a control can be created, named and stored
// in one expression.
template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

TfrmComSetup::TfrmComSetup(TPortProperties &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_settings(settings)
{
    setObjectName(QStringLiteral("TfrmComSetup"));
    setWindowTitle(tr("Настройки"));
    setModal(true);

    auto *v = raisedPanel(this, named(new QLabel(tr("Настройка порта")), "lbTitle"));

    auto *form = new QFormLayout;
    v->addLayout(form);
    auto addRow = [&](const QString &text, QWidget *w) {
        auto *l = new QLabel(text);
        l->setBuddy(w);
        form->addRow(l, w);
    };
    m_baud = named(new QComboBox, "cbBaudRate");
    for (auto r : kBaudRates)
        m_baud->addItem(QString::number(r));
    addRow(tr("Скорость"), m_baud);
    m_byteSize = named(new QComboBox, "cbByteSize");
    m_byteSize->addItems({"8", "7", "6", "5", "4"});
    addRow(tr("Биты данных"), m_byteSize);
    m_parity = named(new QComboBox, "cbParity");
    m_parity->addItems({tr("Не проверяется"), tr("Нечет"), tr("Чет"),
                        tr("Метк (1)"), tr("Пробел (0)")});
    addRow(tr("Четность"), m_parity);
    m_stopBits = named(new QComboBox, "cbStopBits");
    m_stopBits->addItems({"1", "1,5", "2"});
    addRow(tr("Стоповые биты"), m_stopBits);
    // Placeholder texts only; FormCreate overwrites them from the settings before the dialog is
    // seen.
    const char *initial[5] = {"0", "0", "100", "0", "0"};
    for (int i = 0; i < 5; ++i) {
        m_timeouts[i] = named(new QLineEdit(QString::fromLatin1(initial[i])), kTimeoutNames[i]);
        addRow(tr(kTimeoutLabels[i]), m_timeouts[i]);
    }
    m_tryWrite = named(new QSpinBox, "edTryCntWrite");
    // applySettings stores the counts as std::int16_t, and the range 1 to 20 keeps every value
    // inside that type.
    m_tryWrite->setRange(1, 20);
    addRow(tr("Кол-во попыток при записи"), m_tryWrite);
    m_tryRead = named(new QSpinBox, "edTryCntRead");
    m_tryRead->setRange(1, 20);
    addRow(tr("Кол-во попыток при чтении"), m_tryRead);
    m_purgeRead = named(new QCheckBox(tr("Очистка буфера чтения")), "cbPurgeComRead");
    m_purgeWrite = named(new QCheckBox(tr("Очистка буфера записи")), "cbPurgeComWrite");
    form->addRow(m_purgeRead);
    form->addRow(m_purgeWrite);
    // The interface language: stored with the settings, taken at the next start.
    m_language = named(new QComboBox, "cbLanguage");
    // The item data holds the code written to the registry; the visible text is only a label.
    m_language->addItem(tr("Как в системе"), QString());
    m_language->addItem(QStringLiteral("Русский"), QStringLiteral("ru"));
    m_language->addItem(QStringLiteral("English"), QStringLiteral("en"));
    m_language->setToolTip(tr("Действует после перезапуска программы"));
    addRow(tr("Язык интерфейса"), m_language);

    auto *buttons = new QDialogButtonBox;
    auto *ok = named(buttons->addButton(tr("ОК"), QDialogButtonBox::AcceptRole), "Button1");
    auto *cancel = named(buttons->addButton(tr("Отмена"), QDialogButtonBox::RejectRole), "Button2");
    ok->setDefault(true);
    v->addWidget(buttons);
    // Applying before accept() means the caller sees the new settings once exec() returns. A
    // failed parse is reported inside applySettings, and the dialog is still accepted.
    connect(ok, &QPushButton::clicked, this, [this] {
        applySettings();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmComSetup::showEvent(QShowEvent *e)
{
    // This runs before the base handler on every show, so edits left over from an earlier
    // cancelled showing are replaced by the current settings.
    FormCreate();
    QDialog::showEvent(e);
}

void TfrmComSetup::FormCreate()
{
    try {
        // The baud list holds each rate as text, so the current rate is found by its text. A rate
        // not in kBaudRates gives -1 and ends the filling with an error.
        const int baud = m_baud->findText(QString::number(m_settings.Dcb.BaudRate));
        if (baud < 0)
            throw WgError(QStringLiteral("Скорость %1 не из списка").arg(m_settings.Dcb.BaudRate));
        m_baud->setCurrentIndex(baud);
        // The list runs from "8" down to "4", so the index is 8 minus the size: 7 bits gives index
        // 1, while 9 gives -1 and 3 gives 5, and both of those are rejected.
        const int bits = 8 - int(m_settings.Dcb.ByteSize);
        if (bits < 0 || bits >= m_byteSize->count())
            throw WgError(QStringLiteral("Биты данных %1 не из списка").arg(m_settings.Dcb.ByteSize));
        m_byteSize->setCurrentIndex(bits);
        // The lists are in the settings' numbering.
        const int parity = int(m_settings.Dcb.Parity), stopBits = int(m_settings.Dcb.StopBits);
        if (parity >= m_parity->count() || stopBits >= m_stopBits->count())
            throw WgError(QStringLiteral("Четность или стоповые биты не из списка"));
        m_parity->setCurrentIndex(parity);
        m_stopBits->setCurrentIndex(stopBits);
        for (int i = 0; i < 5; ++i)
            m_timeouts[i]->setText(QString::number(*timeoutField(m_settings.Timeouts, i)));
        m_tryWrite->setValue(m_settings.TryCntWrite);
        m_tryRead->setValue(m_settings.TryCntRead);
        m_purgeRead->setChecked(m_settings.PurgeComRead);
        m_purgeWrite->setChecked(m_settings.PurgeComWrite);
        // A stored code that matches no item gives -1, and std::max turns that into the first
        // entry.
        const int language = m_language->findData(ReadFromReg(kRegKey, QStringLiteral("Language"), QString()));
        m_language->setCurrentIndex(std::max(language, 0));
    } catch (const std::exception &e) {
        logError(QString::fromUtf8(e.what()), QStringLiteral("TfrmComSetup.FormCreate"));
        Prompter::instance().error(this, windowTitle(), tr("Ошибка при считываение настроек порта"));
    }
}

void TfrmComSetup::applySettings()
{
    const TPortProperties copy = m_settings;
    try {
        // Starting from the current settings keeps every field this dialog does not show.
        // m_settings is assigned only after every field has parsed.
        TPortProperties p = m_settings;
        p.Dcb.BaudRate = m_baud->currentText().toUInt();
        p.Dcb.ByteSize = std::uint8_t(8 - m_byteSize->currentIndex());
        p.Dcb.Parity = SerialParity(m_parity->currentIndex());
        p.Dcb.StopBits = SerialStopBits(m_stopBits->currentIndex());
        for (int i = 0; i < 5; ++i) {
            bool ok = false;
            // Parsed as decimal after trimming spaces: " 100 " is accepted, while "1e2" or an
            // empty edit throws and leaves m_settings unchanged.
            const uint v = m_timeouts[i]->text().trimmed().toUInt(&ok, 10);
            if (!ok)
                throw WgError(QStringLiteral("'%1' is not a valid integer value").arg(m_timeouts[i]->text()));
            *timeoutField(p.Timeouts, i) = v;
        }
        p.TryCntWrite = std::int16_t(m_tryWrite->value());
        p.TryCntRead = std::int16_t(m_tryRead->value());
        p.PurgeComRead = m_purgeRead->isChecked();
        p.PurgeComWrite = m_purgeWrite->isChecked();
        m_settings = p;
    } catch (const std::exception &e) {
        // Puts back the settings as they were on entry.
        m_settings = copy;
        ReportErrorBox(this, QString::fromUtf8(e.what()), QStringLiteral("TfrmComSetup.Button1Click"));
    }
    // This is a separate try, so the language is saved even when the port fields failed to parse.
    try {
        WriteToReg(kRegKey, QStringLiteral("Language"), m_language->currentData().toString());
    } catch (const std::exception &) {
        // Logged by the store; the link settings above are taken all the same.
    }
}
