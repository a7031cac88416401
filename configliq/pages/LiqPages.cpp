#include "LiqPages.h"

#include <QFrame>
#include <QScrollArea>

namespace liq {

TLiqPageBase::TLiqPageBase(TLiqPage page, const char *name, const char *scrollName, const char *caption,
                           QWidget *parent)
    : QWidget(parent), m_page(page), m_caption(QString::fromUtf8(caption))
{
    setObjectName(QString::fromLatin1(name));
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QString::fromLatin1(scrollName));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setGeometry(0, 0, kPageWidth, kPageHeight);
    m_content = new QWidget;
    m_content->setObjectName(QString::fromLatin1(scrollName) + QStringLiteral("Content"));
    m_content->resize(kPageWidth, kPageHeight);
    m_scroll->setWidget(m_content);
}

// The scroll boxes keep the design names of the form.
TTabCambio::TTabCambio(QWidget *parent)
    : TLiqPageBase(TLiqPage::Cambio, "TabCambio", "ScrollBoxCambio", "CAMBIO", parent)
{
}
TTabLambda::TTabLambda(QWidget *parent)
    : TLiqPageBase(TLiqPage::Lambda, "TabLambda", "ScrollBoxLambda", "LAMBDA", parent)
{
}
TTabSensore::TTabSensore(QWidget *parent)
    : TLiqPageBase(TLiqPage::Sensore, "TabSensore", "ScrollBoxSensore", "SENSORI", parent)
{
}
TTabPressione::TTabPressione(QWidget *parent)
    : TLiqPageBase(TLiqPage::Pressione, "TabPressione", "ScrollBoxPressione", "PRESSIONE", parent)
{
}
TTabKCoefficienti::TTabKCoefficienti(QWidget *parent)
    : TLiqPageBase(TLiqPage::KCoefficienti, "TabKCoefficienti", "ScrollBoxKCoefficienti", "MAPPA", parent)
{
}
TTabFlexFuel::TTabFlexFuel(QWidget *parent)
    : TLiqPageBase(TLiqPage::FlexFuel, "TabFlexFuel", "ScrollBoxFlexFuel", "FLEX FUEL", parent)
{
}
TTabCorrezioni::TTabCorrezioni(QWidget *parent)
    : TLiqPageBase(TLiqPage::Correzioni, "TabCorrezioni", "ScrollBoxCorrezioni", "CORREZIONI", parent)
{
}
TTabBenzina::TTabBenzina(QWidget *parent)
    : TLiqPageBase(TLiqPage::Benzina, "TabBenzina", "ScrollBoxBenzina", "BENZINA", parent)
{
}
TTabFiltroBenzina::TTabFiltroBenzina(QWidget *parent)
    : TLiqPageBase(TLiqPage::FiltroBenzina, "TabFiltroBenzina", "ScrollBoxFiltroBenzina", "FILTRO", parent)
{
}
TTabIniezione::TTabIniezione(QWidget *parent)
    : TLiqPageBase(TLiqPage::Iniezione, "TabIniezione", "ScrollBoxIniezione", "INIETTORI", parent)
{
}
TTabAutoTar::TTabAutoTar(QWidget *parent)
    : TLiqPageBase(TLiqPage::AutoTar, "TabAutoTar", "ScrollBoxAutoTar", "MODIFICA CALIBR", parent)
{
}
TTabTest::TTabTest(QWidget *parent) : TLiqPageBase(TLiqPage::Test, "TabTest", "ScrollBoxTest", "TEST", parent) {}

}  // namespace liq
