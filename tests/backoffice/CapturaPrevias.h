#pragma once

#include "FerramentasPdf.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every report preview of a test saved as a PDF in a temporary folder instead
// of shown; the files in the order the previews came.
class CapturaPrevias
{
public:
    CapturaPrevias()
    {
        relatorio::setVisualizador([this](const relatorio::Documento &doc, QWidget *, const QString &titulo) {
            const QString arquivo = pasta.filePath(QStringLiteral("p%1.pdf").arg(m_contador++));
            EXPECT_TRUE(doc.salvaPDF(arquivo, titulo));
            const auto *teste = ::testing::UnitTest::GetInstance()->current_test_info();
            FerramentasPdf::Guarda(arquivo, QString::fromUtf8(teste ? teste->name() : "relatorio")
                                                + QStringLiteral("-%1.pdf").arg(previas.size()));
            previas << arquivo;
        });
    }
    ~CapturaPrevias() { relatorio::setVisualizador({}); }
    CapturaPrevias(const CapturaPrevias &) = delete;
    CapturaPrevias &operator=(const CapturaPrevias &) = delete;

    // The text of the one preview shown since the last call.
    QString Texto()
    {
        EXPECT_EQ(previas.size(), 1);
        return previas.isEmpty() ? QString() : FerramentasPdf::Texto(previas.takeLast());
    }

    QTemporaryDir pasta;
    QStringList previas;

private:
    int m_contador = 0;
};
