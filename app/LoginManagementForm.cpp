/*
 * Lays out the user-list dialog and shows the names held by the login utility, with a fixed text
 * in place of each password. The constructor builds the widgets with default captions and loads
 * the users, but leaves the list empty. The owner is expected to call TranslateCaptions first and
 * FillUserList after it, because the rows take the password text in force when they are made.
 */
#include "LoginManagementForm.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "ButtonImage.h"
#include "LoginUtility.h"
#include "Translator.h"

namespace {
// Makes a button with a centred caption at the given place. The parent owns it; the name becomes
// the Qt object name.
TButtonImage *newButton(QWidget *parent, const char *name, const QString &caption, const QRect &g)
{
    auto *b = new TButtonImage(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(g);
    b->SetCaption(caption);
    b->SetCaptionCenter(true);
    return b;
}
}  // namespace

// The utility is held by reference, so it must outlive the dialog. The row of asterisks stands in
// the password column until TranslateCaptions replaces it.
TFormLoginManagement::TFormLoginManagement(QWidget *owner, TLoginUtility &utility)
    : QDialog(owner), m_utility(utility), m_passwordText(QStringLiteral("********"))
{
    setObjectName(QStringLiteral("FormLoginManagement"));
    setWindowTitle(QStringLiteral("Gestisci autorizzazioni"));
    setFixedSize(560, 440);

    LabelTitle = new QLabel(QStringLiteral("Gestione autorizzazioni"), this);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setGeometry(16, 10, 528, 28);
    QFont title = LabelTitle->font();
    title.setPixelSize(18);
    title.setBold(true);
    LabelTitle->setFont(title);

    EditFilter = new QLineEdit(this);
    EditFilter->setObjectName(QStringLiteral("EditFilter"));
    EditFilter->setGeometry(16, 46, 420, 28);
    ButtonSearch = newButton(this, "ButtonSearch", QStringLiteral("?"), QRect(444, 46, 100, 28));

    ListUsers = new QTreeWidget(this);
    ListUsers->setObjectName(QStringLiteral("ListUsers"));
    ListUsers->setGeometry(16, 82, 528, 220);
    ListUsers->setColumnCount(2);
    ListUsers->setHeaderLabels({QStringLiteral("N°"), QStringLiteral("Fuel")});
    ListUsers->setRootIsDecorated(false);
    ListUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view orders the rows by the header's sort column, so a row's position on screen need not
    // be its index in the utility's list.
    ListUsers->setSortingEnabled(true);
    ListUsers->setColumnWidth(0, 300);
    ListUsers->setColumnWidth(1, 200);
    ListUsers->header()->setMinimumSectionSize(30);

    LabelUsername = new QLabel(QStringLiteral("Username"), this);
    LabelUsername->setObjectName(QStringLiteral("LabelUsername"));
    LabelUsername->setGeometry(16, 314, 120, 24);
    EditUsername = new QLineEdit(this);
    EditUsername->setObjectName(QStringLiteral("EditUsername"));
    EditUsername->setGeometry(140, 312, 250, 28);
    EditUsername->setMaxLength(50);
    LabelPassword = new QLabel(QStringLiteral("Password"), this);
    LabelPassword->setObjectName(QStringLiteral("LabelPassword"));
    LabelPassword->setGeometry(16, 348, 120, 24);
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setGeometry(140, 346, 250, 28);
    EditPassword->setMaxLength(50);
    // The typed characters are masked on screen, but text() still returns them in clear.
    EditPassword->setEchoMode(QLineEdit::Password);

    ButtonAdd = newButton(this, "ButtonAdd", QStringLiteral("Aggiungi"), QRect(404, 312, 140, 28));
    ButtonRemove = newButton(this, "ButtonRemove", QStringLiteral("Cancella"), QRect(404, 346, 140, 28));
    ButtonRemove->setEnabled(false);
    ButtonEdit = newButton(this, "ButtonEdit", QStringLiteral("Modifica"), QRect(16, 396, 120, 32));
    ButtonEdit->setEnabled(false);
    ButtonSave = newButton(this, "ButtonSave", QStringLiteral("Salva"), QRect(290, 396, 120, 32));
    ButtonExit = newButton(this, "ButtonExit", QStringLiteral("Esci"), QRect(424, 396, 120, 32));
    connect(ButtonAdd, &QPushButton::clicked, this, &TFormLoginManagement::ButtonAddClick);
    connect(ButtonExit, &QPushButton::clicked, this, &TFormLoginManagement::ButtonExitClick);

    // The result is not looked at: when the load fails the user list is empty, and FillUserList
    // then shows no rows.
    m_utility.LoadUsers();
}

// Replaces the default captions with those of the translator's language. It can be called again
// after a language change.
void TFormLoginManagement::TranslateCaptions(const TTranslator &tr)
{
    ListUsers->setHeaderLabels({tr.GetString(1020), tr.GetString(1021)});
    LabelTitle->setText(tr.GetString(1022));
    // The search button keeps its "?" caption; only its tooltip is translated.
    ButtonSearch->setToolTip(tr.GetString(1026));
    ButtonAdd->SetCaption(tr.GetString(1024));
    ButtonRemove->SetCaption(tr.GetString(1027));
    ButtonEdit->SetCaption(tr.GetString(1023));
    ButtonSave->SetCaption(tr.GetString(908));
    ButtonExit->SetCaption(tr.GetString(233));
    LabelUsername->setText(tr.GetString(1020));
    LabelPassword->setText(tr.GetString(1025));
    // Rows already in the list keep the old text until FillUserList runs again.
    m_passwordText = tr.GetString(1028);
}

void TFormLoginManagement::FillUserList()
{
    // Clearing first deletes the old rows, so repeated calls do not add the users twice.
    ListUsers->clear();
    for (const TUserAuthenticationData &user : m_utility.Users())
        new QTreeWidgetItem(ListUsers, {user.Username, m_passwordText});
}

void TFormLoginManagement::ButtonExitClick() { close(); }

void TFormLoginManagement::ButtonAddClick() {}
