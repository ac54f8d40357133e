/*
 * Declares the report document that gives one A4 portrait page per worker's statement. It owns the
 * statements it is built with, and its page count stays 0 until Prepare has run.
 */
#pragma once

#include "reports/RelGuiaTrabalhador.h"
#include "reports/ReportDocument.h"

#include <vector>

// The pages of the workers' statements: A4 portrait, one worker per page.
class TStatementDocument : public TReportDocument {
public:
    TStatementDocument(std::vector<TDemonstrativoTrabalhador> statements, QString version);

    QPageLayout Layout() const override;
    int Prepare() override;
    int PageCount() const override { return pages_; }
    void PaintPage(QPainter& painter, int pageIndex) const override;
    QString Title() const override { return title_; }

    void SetTitle(const QString& title) { title_ = title; }
    const std::vector<TDemonstrativoTrabalhador>& Statements() const { return statements_; }

private:
    std::vector<TDemonstrativoTrabalhador> statements_;
    QString version_;
    QString title_ = QStringLiteral("Visualizador de relatórios");
    int pages_ = 0;
};
