// Every component the configuration screen looks up by name while it builds
// its skin, lays itself out for an ECU model, translates itself and relabels
// its units exists: a name that resolves to nothing is reported in the
// screen's log category, and this test fails on any such report, for every
// ECU model of the table under the default edition and under an edition with
// the editions feature.
#include <QtTest>
#include <memory>

#include "ConfigS.h"
#include "EcuModels.h"
#include "FormConfigFixture.h"
#include "Personalisation.h"
#include "iodata.h"

namespace {

// The screen's reports of names that resolve to nothing, collected while it
// stands; other messages go on to the handler before it.
class MissingNameReports {
public:
    MissingNameReports() { s_previous = qInstallMessageHandler(&MissingNameReports::handler); }
    ~MissingNameReports() { qInstallMessageHandler(s_previous); }
    static QStringList take()
    {
        QStringList r = s_reports;
        s_reports.clear();
        return r;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (message.startsWith(QLatin1String("no component named")))
            s_reports << message;
        else if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_reports;
};

}  // namespace

class ConfigNamesTest : public QObject, protected qevtest::FormConfigFixture<qevtest::TTestDataModule> {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyLookedUpNameExists_data();
    void everyLookedUpNameExists();

private:
    TPersonalisation m_editionSix;
};

void ConfigNamesTest::initTestCase()
{
    QEV_VERIFY_READY(prepareEdition());
    // The editions feature (edition code 6) on top of the default edition.
    QVERIFY(qevtest::TEditionOverride::bind(m_pers, m_editionSix, {0x800000}, 6));
}

void ConfigNamesTest::everyLookedUpNameExists_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("editionSix");
    for (const TEcuModel &m : EcuModelTable())
        for (bool six : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(m.Text), six ? "ed6" : "default")))
                << int(m.Code) << six;
}

void ConfigNamesTest::everyLookedUpNameExists()
{
    QFETCH(int, model);
    QFETCH(bool, editionSix);
    MissingNameReports reports;
    auto dm = makeDataModule(editionSix ? &m_editionSix : nullptr);
    dm->setModel(model);
    dm->SetPressureUnitUser(muBar);
    dm->SetTemperatureUnitUser(muCelsius);
    {
        TFormConfig form(*dm, &m_dialogs);  // the skin
        form.show();                        // the layout for the model
        form.TranslateForm();
        dm->SetPressureUnitUser(muPsi);
        dm->SetTemperatureUnitUser(muFahrenheit);
        form.RelabelMeasureUnits();
        QVERIFY(form.close());
    }
    const QStringList missing = MissingNameReports::take();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String("; "))));
}

QTEST_MAIN(ConfigNamesTest)
#include "confignames_qtest.moc"
