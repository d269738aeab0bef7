/*
 * Gives a dialog the frame, modality, font and smallest size of a form.
 */
#include "platform/FormControls.h"

#include "platform/FormFont.h"

#include <QDialog>

void setUpModalForm(QDialog* dialog) {
    dialog->setWindowTitle(QStringLiteral("名称未設定"));
    // This replaces all window flags, and Qt hides a visible window when they change, so call it
    // before showing the dialog.
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    dialog->setWindowModality(Qt::ApplicationModal);
    useFormFont(dialog);
    dialog->setMinimumSize(64, 64);
}
