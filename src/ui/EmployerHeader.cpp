/*
 * Builds the read-only employer header row: the inscription field held at one fixed width, the
 * name field taking the rest of the row, each with its label before it. The two fields reach the
 * caller through the reference parameters.
 */
#include "ui/EmployerHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

QHBoxLayout* EmployerHeader(QWidget* page, QLineEdit*& inscription, QLineEdit*& name)
{
    inscription = new QLineEdit(page);
    inscription->setObjectName(QStringLiteral("edtInscricao"));
    inscription->setReadOnly(true);
    // Wide enough for a formatted CNPJ with its first digit in view.
    inscription->setMinimumWidth(inscription->fontMetrics().horizontalAdvance(QStringLiteral("00.000.000/0000-000")));
    // Maximum equal to minimum, so the field neither grows nor shrinks with the window.
    inscription->setMaximumWidth(inscription->minimumWidth());
    name = new QLineEdit(page);
    name->setObjectName(QStringLiteral("edtRazaoSocial"));
    name->setReadOnly(true);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Inscrição"), page));
    head->addWidget(inscription);
    head->addWidget(new QLabel(QStringLiteral("Razão Social"), page));
    head->addWidget(name, 1);
    return head;
}
