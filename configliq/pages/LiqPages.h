// The pages of the liquid-injection screen: each a class of its own, each
// holding one scroll box (its panels inside) that fills the page.
#pragma once

#include <QString>
#include <QWidget>

class QScrollArea;

namespace liq {

// The thirteen pages in the page control's order.
enum class TLiqPage {
    Cambio,
    Lambda,
    Sensore,
    Pressione,
    KCoefficienti,
    FlexFuel,
    Correzioni,
    Benzina,
    FiltroBenzina,
    Iniezione,
    AutoTar,
    Test,
    PompaLpi
};
inline constexpr int kLiqPageCount = 13;

// The design size of a page's area.
inline constexpr int kPageWidth = 875;
inline constexpr int kPageHeight = 607;

class TLiqPageBase : public QWidget {
    Q_OBJECT
public:
    // `name` the tab sheet's, `scrollName` its scroll box's, `caption` the
    // tab's design caption.
    TLiqPageBase(TLiqPage page, const char *name, const char *scrollName, const char *caption, QWidget *parent);
    TLiqPage Page() const { return m_page; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &c) { m_caption = c; }
    // The page's own tab visibility (TabVisible).
    bool TabVisible() const { return m_tabVisible; }
    void SetTabVisible(bool v) { m_tabVisible = v; }
    QScrollArea *ScrollBox() const { return m_scroll; }
    // The widget inside the scroll box that holds the page's panels.
    QWidget *Content() const { return m_content; }

private:
    TLiqPage m_page;
    QString m_caption;
    bool m_tabVisible = false;
    QScrollArea *m_scroll;
    QWidget *m_content;
};

// The pages whose panels later parts fill: their frame and scroll box.
class TTabCambio : public TLiqPageBase {
public:
    explicit TTabCambio(QWidget *parent);
};
class TTabLambda : public TLiqPageBase {
public:
    explicit TTabLambda(QWidget *parent);
};
class TTabSensore : public TLiqPageBase {
public:
    explicit TTabSensore(QWidget *parent);
};
class TTabPressione : public TLiqPageBase {
public:
    explicit TTabPressione(QWidget *parent);
};
class TTabKCoefficienti : public TLiqPageBase {
public:
    explicit TTabKCoefficienti(QWidget *parent);
};
class TTabFlexFuel : public TLiqPageBase {
public:
    explicit TTabFlexFuel(QWidget *parent);
};
class TTabCorrezioni : public TLiqPageBase {
public:
    explicit TTabCorrezioni(QWidget *parent);
};
class TTabBenzina : public TLiqPageBase {
public:
    explicit TTabBenzina(QWidget *parent);
};
class TTabFiltroBenzina : public TLiqPageBase {
public:
    explicit TTabFiltroBenzina(QWidget *parent);
};
class TTabIniezione : public TLiqPageBase {
public:
    explicit TTabIniezione(QWidget *parent);
};
class TTabAutoTar : public TLiqPageBase {
public:
    explicit TTabAutoTar(QWidget *parent);
};
class TTabTest : public TLiqPageBase {
public:
    explicit TTabTest(QWidget *parent);
};

}  // namespace liq
