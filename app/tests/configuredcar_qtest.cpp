// The car a new user meets: the program started against the real libraries,
// the simulated ECU of each model and fuel read at start-up. Every list on
// every page of the screen that opens names a choice, the configuration read
// is the program's own built-in default for that ECU, and a configuration
// saved from it loads back whole (offscreen).
#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <vector>

#include "Clock.h"
#include "ConfigLiqInj.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "Grab.h"
#include "LibraryLoader.h"
#include "Main.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "SimulatedEcu.h"
#include "StartupFixture.h"
#include "Startup.h"
#include "TransferEngine.h"
#include "iodata.h"

namespace {

using TImage = std::map<int, std::vector<int32_t>>;

// Every slot of the image, by id.
TImage imageOf(const TStreamDati &dm)
{
    TImage image;
    for (int id = 0; id <= 300; ++id)
        if (TParameterImage::HasParam(id)) {
            const auto slot = dm.ImageSlot(id);
            image[id].assign(slot.begin(), slot.end());
        }
    return image;
}

// The ids whose elements differ, with the first difference.
QStringList differences(const TImage &want, const TImage &got, const std::vector<int> &skip = {})
{
    QStringList out;
    for (const auto &[id, values] : want) {
        if (std::find(skip.begin(), skip.end(), id) != skip.end())
            continue;
        const std::vector<int32_t> &other = got.at(id);
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i] != other[i]) {
                out << QStringLiteral("%1[%2] %3 != %4").arg(id).arg(i).arg(values[i]).arg(other[i]);
                break;
            }
    }
    return out;
}

// Visible lists of `page` that name no choice.
QStringList emptyLists(QWidget *page, const QString &pageName)
{
    QStringList out;
    for (QComboBox *box : page->findChildren<QComboBox *>())
        if (box->isVisibleTo(page) && (box->currentIndex() < 0 || box->currentText().isEmpty()))
            out << pageName + QLatin1Char('/') + box->objectName();
    return out;
}

// What the ECU holds as its own, never from a configuration: the
// identification and status words, the download date, the configuration name
// and official mark, and the block that a write reads back (194).
const std::vector<int> kNotConfiguration = {0, 2, 21, 30, 32, 33, 34, 35, 53, 76, 91, 121, 194, 267};

}  // namespace

class ConfiguredCarTest : public QObject, protected qevtest::StartupFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyListNamesAChoice_data();
    void everyListNamesAChoice();
    void readConfigurationIsTheBuiltInDefault_data() { everyListNamesAChoice_data(); }
    void readConfigurationIsTheBuiltInDefault();
    void savedConfigurationLoadsBackWhole();

private:
    // Start-up, then the idle connection to the simulated ECU with `key` set
    // to `value` (when given) and its configuration read.
    QString startOver(TStartup &startup, qevtest::SimulatedEcu &ecu, const QByteArray &key, const QByteArray &value);
};

void ConfiguredCarTest::init() { startupInit(); }

void ConfiguredCarTest::cleanup() { startupCleanup(); }

QString ConfiguredCarTest::startOver(TStartup &startup, qevtest::SimulatedEcu &ecu, const QByteArray &key,
                                     const QByteArray &value)
{
    if (startup.Run() != TStartup::ExitOk)
        return QStringLiteral("start-up failed: ") + startup.ErrorText();
    if (!ecu.attach(startup.StreamDati()->QevConnection()->Link(), false))
        return ecu.errorString();
    ecu.useClock(&m_clock);
    if (!key.isEmpty() && !ecu.setSwitch(key.constData(), value.constData()))
        return QStringLiteral("the simulated ECU refused ") + QString::fromLatin1(key + '=' + value);
    startup.FormMain()->ConnectOnFirstIdle();
    QCoreApplication::sendPostedEvents();
    if (!startup.StreamDati()->QevConnection()->Link()->IsConnected())
        return QStringLiteral("the simulated ECU did not connect");
    if (!m_dialogs.boxes.isEmpty())
        return QStringLiteral("start-up showed a message: ") + m_dialogs.boxes.first().text;
    return {};
}

void ConfiguredCarTest::everyListNamesAChoice_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("lpg") << QByteArray() << QByteArray();
    QTest::newRow("cng") << QByteArrayLiteral("fuel") << QByteArrayLiteral("cng");
    QTest::newRow("model 56") << QByteArrayLiteral("model") << QByteArrayLiteral("56");
    QTest::newRow("liquid") << QByteArrayLiteral("model") << QByteArrayLiteral("99");
}

void ConfiguredCarTest::everyListNamesAChoice()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    TStartup startup(options());
    qevtest::SimulatedEcu ecu;
    const QString why = startOver(startup, ecu, key, value);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    TFormMain *main = startup.FormMain();
    const bool liquid = startup.StreamDati()->GetEcuModelCode() == 99;

    main->ActionConfExecute();
    QStringList empty;
    const QString grab = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    // Every page of the screen shown, its lists looked at.
    auto walk = [&](auto *screen, int pageCount, auto pageType) {
        using TPage = decltype(pageType);
        QVERIFY(screen && screen->isVisible());
        screen->resize(1024, 745);
        for (int p = 0; p < pageCount; ++p) {
            screen->SetActivePage(TPage(p));
            QCoreApplication::processEvents();
            empty << emptyLists(screen->Page(TPage(p)), screen->Page(TPage(p))->objectName());
            qevtest::saveGrab(screen, QStringLiteral("car_%1_%2.png").arg(grab).arg(p));
        }
        screen->close();
    };
    if (liquid)
        walk(qobject_cast<TFormConfigLiqInj *>(main->LiquidConfigScreen.data()), liq::kLiqPageCount, liq::TLiqPage{});
    else
        walk(qobject_cast<TFormConfig *>(main->ConfigScreen.data()), kConfigPageCount, TConfigPage{});
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(empty.isEmpty(), qPrintable(QStringLiteral("lists with nothing chosen: ") + empty.join(QStringLiteral(", "))));
    ecu.useClock(nullptr);
}

// The configuration the start-up reads from the ECU is the built-in default
// of that ECU's model, fuel and injector type, value for value.
void ConfiguredCarTest::readConfigurationIsTheBuiltInDefault()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    TStartup startup(options());
    qevtest::SimulatedEcu ecu;
    const QString why = startOver(startup, ecu, key, value);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    TStreamDati &dm = *startup.StreamDati();
    const TImage read = imageOf(dm);
    QVERIFY(dm.RawValue(148, 0) != 0);

    TPersonalisation &pers = dm.Personalisation();
    const int id = pers.GetResourceId(dm.GetEcuModelCode(), dm.GetGeneralFlag(1) ? 1 : 0, dm.GetGeneralFlag(18) ? 1 : 0,
                                      dm.RawValue(148, 0), pers.GetCliCode(), pers.GetSubCliCode());
    QVERIFY(id != 0);
    dm.SetLoadWithoutEcuWrite(true);
    {
        TTransferEngine engine(dm);
        QVERIFY(engine.TransferConfiguration(TransferLoad, QString(), id, GroupAll, false));
    }
    dm.SetLoadWithoutEcuWrite(false);
    const QStringList diff = differences(imageOf(dm), read, kNotConfiguration);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join(QStringLiteral("; "))));
    ecu.useClock(nullptr);
}

// Saved from the car just read, the configuration loads back into an image
// wiped to zero, every value as it was.
void ConfiguredCarTest::savedConfigurationLoadsBackWhole()
{
    TStartup startup(options());
    qevtest::SimulatedEcu ecu;
    const QString why = startOver(startup, ecu, {}, {});
    QVERIFY2(why.isEmpty(), qPrintable(why));
    TStreamDati &dm = *startup.StreamDati();
    const TImage read = imageOf(dm);
    const QString path = QDir(m_settings.path()).filePath(QStringLiteral("car.cfg"));
    {
        TTransferEngine engine(dm);
        QVERIFY(engine.TransferConfiguration(TransferSave, path, 0, GroupAll, false));
    }
    for (const auto &[id, values] : read)
        for (size_t i = 0; i < values.size(); ++i)
            dm.SetRawValue(id, int(i), 0);
    QVERIFY(!differences(read, imageOf(dm), kNotConfiguration).isEmpty());
    dm.SetLoadWithoutEcuWrite(true);
    {
        TTransferEngine engine(dm);
        QVERIFY(engine.TransferConfiguration(TransferLoad, path, 0, GroupAll, false));
    }
    dm.SetLoadWithoutEcuWrite(false);
    const QStringList diff = differences(read, imageOf(dm), kNotConfiguration);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join(QStringLiteral("; "))));
    QVERIFY(m_dialogs.boxes.isEmpty());
    ecu.useClock(nullptr);
}

QTEST_MAIN(ConfiguredCarTest)
#include "configuredcar_qtest.moc"
