/*
 * Holds one axis of a map grid: how its header looks and the vector of breakpoints behind it.
 * Setters for the look ask the grid for a repaint, while SetVisible has it work out its size
 * again. SetData registers this object with the vector through AddLink; RemoveLink undoes that
 * when another vector is set and in the destructor.
 */
#include "GridReference.h"

#include "QevGrid.h"
#include "WinMessages.h"

TGridReference::TGridReference(TQevGrid *grid, const QString &name) : QObject(grid), m_grid(grid)
{
    setObjectName(name);
    m_msgStrings = {QStringLiteral("Caption=Modifica riferimenti"),
                    QStringLiteral("ButtonOk=&OK"),
                    QStringLiteral("ButtonCancel=&Annulla"),
                    QStringLiteral("RefLabel=Riferimento"),
                    QStringLiteral("RefTitle=Riferimenti"),
                    QStringLiteral("SortError=I riferimenti devono essere ordinati!")};
}

TGridReference::~TGridReference()
{
    // m_data turns null by itself when the vector is destroyed first, and there is then no link to
    // remove.
    if (m_data)
        m_data->RemoveLink(this);
}

void TGridReference::repaintGrid()
{
    if (m_grid)
        m_grid->update();
}

void TGridReference::SetDescriptions(const QStringList &v)
{
    m_descriptions = v;
    repaintGrid();
}

void TGridReference::SetDataFormat(const QString &v)
{
    m_dataFormat = v;
    repaintGrid();
}

void TGridReference::SetType(TGridRefType v)
{
    m_type = v;
    repaintGrid();
}

void TGridReference::SetAlignment(Qt::Alignment v)
{
    m_alignment = v;
    repaintGrid();
}

void TGridReference::SetData(TQevVector *v)
{
    // Setting the same vector again must not add a second link.
    if (m_data == v)
        return;
    if (m_data)
        m_data->RemoveLink(this);
    m_data = v;
    if (v)
        v->AddLink(this);
}

void TGridReference::SetVisible(bool v)
{
    if (m_visible == v)
        return;
    m_visible = v;
    if (m_grid)
        m_grid->UpdateGridSize();
}

QString TGridReference::MsgString(const QString &key) const
{
    // The equals sign is part of the prefix, so that the key "Ref" does not match the line
    // "RefLabel=Riferimento".
    const QString prefix = key + QLatin1Char('=');
    for (const QString &line : m_msgStrings) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return QString();
}

QList<double> TGridReference::Values() const
{
    QList<double> out;
    // An axis without a vector gives an empty list.
    if (!m_data)
        return out;
    const int n = m_data->ArrayDimension();
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        double v = 0;
        m_data->GetElementValue(&v, i);
        out.append(v);
    }
    return out;
}

bool TGridReference::event(QEvent *e)
{
    if (e->type() == qev::TMessageEvent::eventType())
        return true;  // the vector's broadcasts stop here
    return QObject::event(e);
}
