// The user-list screen: shows the users of the user list, read-only.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QTreeWidget;
class TButtonImage;
class TLoginUtility;
class TTranslator;

class TFormLoginManagement : public QDialog {
    Q_OBJECT
public:
    // `utility` is kept, not owned; its users are loaded here.
    TFormLoginManagement(QWidget *owner, TLoginUtility &utility);

    QLabel *LabelTitle = nullptr;
    QTreeWidget *ListUsers = nullptr;
    QLabel *LabelUsername = nullptr;
    QLineEdit *EditUsername = nullptr;
    QLabel *LabelPassword = nullptr;
    QLineEdit *EditPassword = nullptr;
    QLineEdit *EditFilter = nullptr;
    TButtonImage *ButtonSearch = nullptr;
    TButtonImage *ButtonAdd = nullptr;
    TButtonImage *ButtonRemove = nullptr;
    TButtonImage *ButtonEdit = nullptr;
    TButtonImage *ButtonSave = nullptr;
    TButtonImage *ButtonExit = nullptr;

    void TranslateCaptions(const TTranslator &translator);
    // One row per user: the name, and the password column's text (never the password).
    void FillUserList();

public slots:
    void ButtonExitClick();
    void ButtonAddClick();

private:
    TLoginUtility &m_utility;
    QString m_passwordText;
};
