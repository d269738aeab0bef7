/*
 * Asks, in a modal dialog, how many verses a work contains and hands the answer over as text in
 * ToolWindow's LineNumEF field, not through a getter of its own. Text in the entry field enables
 * OK, and the size of the number is checked only when OK is pressed. Accepting copies the text
 * across, while Cancel, reject() and a close request share one path that writes "0". Both outcomes
 * fill LineNumEF before ending the dialog, so the value is in place when the modal run returns.
 */
#include "edition/AskTotalLinesDlg.h"

#include "app/mCntMod.h"
#include "edition/PositionData.h"
#include "edition/ToolWindow.h"
#include "platform/FormFont.h"
#include "platform/KeyDown.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"

AskTotalLinesDlg::AskTotalLinesDlg() {
    // The caller owns the dialog for the length of its modal run and deletes
    // it afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("名称未設定"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setModal(true);
    useFormFont(this);
    setMinimumSize(64, 64);
    resize(455, 184);

    Label1 = new QLabel(QStringLiteral("Combien de vers l'œuvre contient--elle ?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(13, 28, 422, 31);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    setTextPixels(Label1, 18, true);
    QPalette blue = Label1->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label1->setPalette(blue);

    Label2 = new QLabel(QStringLiteral("Pour confectionner un nouvel index, saisissez le total des "
                                       "vers de l'œuvre choisie. N'hésitez pas à saisir le nombre "
                                       "approximatif: la modification sera toujours acceptée.\n\n"),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(13, 63, 422, 58);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setWordWrap(true);

    TextField1 = new QLineEdit(this);
    TextField1->setObjectName(QStringLiteral("TextField1"));
    TextField1->setGeometry(251, 141, 80, 22);

    OKbt = new QPushButton(QStringLiteral("OK"), this);
    OKbt->setObjectName(QStringLiteral("OKbt"));
    OKbt->setGeometry(341, 142, 80, 20);
    OKbt->setDefault(true);
    // The field starts empty and textChanged has not fired yet, so the disabled state has to be
    // set by hand.
    OKbt->setEnabled(false);

    PushButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(20, 142, 80, 20);
    // Without this, Cancel would become the default button when focused, and Enter would no longer
    // mean OK.
    PushButton1->setAutoDefault(false);

    // Tab goes from the field to OK and then Cancel, although Cancel stands leftmost.
    setTabOrder(TextField1, OKbt);
    setTabOrder(OKbt, PushButton1);
    TextField1->setFocus();

    new KeyDownFilter(TextField1, [this](const QString& key) { return TextField1_KeyDown(key); });
    // textChanged also fires for pasted text, so OK follows the content however it was entered.
    connect(TextField1, &QLineEdit::textChanged, this, [this] { TextField1_TextChange(); });
    connect(OKbt, &QPushButton::clicked, this, [this] { OKbt_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

bool AskTotalLinesDlg::TextField1_KeyDown(const QString& key) {
    return mCntMod::IsNotDigitKey(key);
}

void AskTotalLinesDlg::TextField1_TextChange() {
    OKbt->setEnabled(!TextField1->text().isEmpty());
}

// A total equal to kMaxVerseTotal is accepted; a larger one leaves the dialog open and LineNumEF
// untouched.
void AskTotalLinesDlg::OKbt_Action() {
    // Refused here, where the editor can still type a total the list can
    // hold.
    if (leadingNumber(TextField1->text()) > kMaxVerseTotal) {
        Platform::current().message(
            this, QStringLiteral("Le total ne peut pas dépasser %1 vers.").arg(kMaxVerseTotal));
        // With the refused total selected, the next digit typed replaces it.
        TextField1->selectAll();
        TextField1->setFocus();
        return;
    }
    ToolWindow::ImplicitInstance()->LineNumEF->setText(TextField1->text());
    QDialog::done(QDialog::Accepted);
}

void AskTotalLinesDlg::PushButton1_Action() {
    ToolWindow::ImplicitInstance()->LineNumEF->setText(QStringLiteral("0"));
    QDialog::done(QDialog::Rejected);
}

// Once the dialog is hidden, a close request writes nothing, so a total already accepted is not
// overwritten with "0".
bool AskTotalLinesDlg::Event_CancelClose() {
    // The close box answers as Cancel does, so no total of an earlier list
    // is taken for this one.
    if (isVisible()) PushButton1_Action();
    return false;
}

// Escape arrives here. The handler ends with QDialog::done, not reject(), so the two do not call
// each other endlessly.
void AskTotalLinesDlg::reject() {
    PushButton1_Action();
}
