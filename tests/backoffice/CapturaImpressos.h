#pragma once

// What the printouts of a test produced: every report previewed is saved as a
// PDF in a folder of the test (its text read back with pdftotext), and the
// receipt printer writes to a file, while the lines of the last receipt are
// kept by the printer in UltimaImpPadrao.qv.

#include "VendasBackoffice.h"
#include "FerramentasPdf.h"
#include "pos/QVImpTerm.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

class CapturaImpressosTest : public VendasBackofficeTest
{
protected:
    void SetUp() override
    {
        VendasBackofficeTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(saida.isValid());
        relatorio::setVisualizador([this](const relatorio::Documento &doc, QWidget *, const QString &) {
            const QString arquivo = saida.filePath(QStringLiteral("r%1.pdf").arg(pdfs.size()));
            EXPECT_TRUE(doc.salvaPDF(arquivo));
            const auto *teste = ::testing::UnitTest::GetInstance()->current_test_info();
            FerramentasPdf::Guarda(arquivo, QString::fromUtf8(teste ? teste->name() : "relatorio")
                                                + QStringLiteral("-%1.pdf").arg(pdfs.size()));
            pdfs << arquivo;
        });
        config->setImpressoraTermicaPadrao(QStringLiteral("file:") + saida.filePath(QStringLiteral("termica.bin")));
        config->setAbrirGavetaCaixa(false);
    }
    void TearDown() override
    {
        relatorio::setVisualizador({});
        VendasBackofficeTest::TearDown();
    }
    // The text of the last PDF, its layout kept.
    QString textoPdf() const { return pdfs.isEmpty() ? QString() : FerramentasPdf::Texto(pdfs.last()); }
    // The lines of the last receipt, as the printer kept them.
    QStringList cupom() const
    {
        QFile f(TQVImpTerm::ArquivoUltima());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The amount printed right after a caption ("Total: R$   29,00"), empty when absent.
    static QString aposRotulo(const QString &texto, const QString &rotulo)
    {
        const QRegularExpression re(QRegularExpression::escape(rotulo) + QStringLiteral(R"(\s*(-?[\d.]+,\d+))"));
        const QRegularExpressionMatch m = re.match(texto);
        return m.hasMatch() ? m.captured(1) : QString();
    }

    QTemporaryDir saida;
    QStringList pdfs;
};
