/*
 * Lays out a modal form at fixed coordinates over a picture. The constructor fetches the picture,
 * makes the two captions and the button, and ends by showing the form, so making the object is
 * enough to bring it up. Painting draws the picture on the form itself; Qt paints the child
 * widgets after their parent, which puts the captions and the button on top of it.
 */
#include "textviews/AboutDialog.h"

#include "app/ResourceFiles.h"
#include "platform/FormControls.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
// The backdrop draws a frame just inside the box's edges; a caption that
// starts at an edge keeps its text clear of it.
constexpr int kCaptionIndent = 8;

// The label belongs to its parent, which deletes it. Font and palette are changed as copies and
// set back, so whatever else the label inherited is kept.
QLabel* caption(QWidget* parent, const QString& text, const QColor& color) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setIndent(kCaptionIndent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}
} // namespace

AboutDialog::AboutDialog() {
    mBackdrop = CorvaneICN();
    setUpModalForm(this);
    setMaximumSize(32000, 32000);
    resize(511, 510);

    Label1 = caption(this,
                     QStringLiteral("Financement : fonds public de la recherche,\n"
                                    "programme Éditions numériques,\n"
                                    "subvention n° 0000-000.\n"
                                    "Projet : édition électronique des versions\n"
                                    "françaises d'une œuvre en vers.\n"
                                    "\n"
                                    "Auteur : l'équipe Folivant,\n"
                                    "institution de recherche partenaire,\n"
                                    "contact@folivant.invalid"),
                     QColor(128, 128, 0));
    // 172 + 339 = 511, so this caption wraps at the form's right edge.
    Label1->setGeometry(172, 86, 339, 186);

    PushButton1 = new QPushButton(QStringLiteral("Close"), this);
    PushButton1->setGeometry(9, 7, 62, 20);
    // The dialog's default button is also pressed by Return.
    PushButton1->setDefault(true);

    Label3 = caption(this,
                     QStringLiteral("Brisane :\nédition électronique des versions françaises "
                                    "de l'œuvre en vers"),
                     QColor(204, 204, 204));
    Label3->setGeometry(0, 287, 167, 75);

    setTabOrder(Label1, PushButton1);
    setTabOrder(PushButton1, Label3);
    connect(PushButton1, &QPushButton::clicked, this, &AboutDialog::PushButton1_Action);
    show();
}

void AboutDialog::PushButton1_Action() {
    close();
}

// The picture is drawn at its own size, not stretched to the form: what reaches past the form is
// cut off, and where it falls short the form's background shows. Without a picture the background
// is all there is.
void AboutDialog::paintEvent(QPaintEvent*) {
    if (mBackdrop.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, mBackdrop);
}
