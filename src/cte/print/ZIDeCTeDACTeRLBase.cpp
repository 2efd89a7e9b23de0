/*
 * Builds the parts shared by the DACTE layouts: the two-per-row table of carried documents, the
 * PDF title and keywords, and the receipt stub line. The constructor creates the table and binds
 * it to the report, so AdicionarDocumento can rely on it. The text methods return an empty string
 * while no CT-e is set.
 */
#include "cte/print/ZIDeCTeDACTeRLBase.h"

#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "cte/print/ZIDeCTeUtilImpressao.h"
#include "dfe/print/ZIDeUtilImpressao.h"

namespace cte {

TfrmDACTeRL::TfrmDACTeRL() { CriarTabelaDocumentos(); }

const QStringList &TfrmDACTeRL::CamposDocumentos()
{
    static const QStringList campos{QStringLiteral("TIPO_1"), QStringLiteral("CNPJCPF_1"), QStringLiteral("DOCUMENTO_1"),
                                    QStringLiteral("TIPO_2"), QStringLiteral("CNPJCPF_2"), QStringLiteral("DOCUMENTO_2")};
    return campos;
}

void TfrmDACTeRL::CriarTabelaDocumentos()
{
    if (!m_tabela)
        m_tabela = std::make_unique<relatorio::FonteTabela>(CamposDocumentos());
    // Rows and counter are reset together: an odd count left over an empty table would send the
    // next document to row -1.
    m_tabela->limpa();
    m_documentos = 0;
    RLCTe.setFonte(m_tabela.get());
}

void TfrmDACTeRL::AdicionarDocumento(const QString &tipo, const QString &cnpjcpf, const QString &documento)
{
    // The parity of the running count picks the side: the third document (count 2) opens the
    // second row, the fourth (count 3) completes it.
    if (m_documentos % 2 == 0) {
        m_tabela->adiciona({tipo, cnpjcpf, documento});
    } else {
        const int linha = m_tabela->quantidade() - 1;
        m_tabela->define(linha, QStringLiteral("TIPO_2"), tipo);
        m_tabela->define(linha, QStringLiteral("CNPJCPF_2"), cnpjcpf);
        m_tabela->define(linha, QStringLiteral("DOCUMENTO_2"), documento);
    }
    ++m_documentos;
}

QString TfrmDACTeRL::TituloPDF() const
{
    return CTe ? QStringLiteral("DACTE - Conhecimento nº ") + ImpressaoCTe::NumeroFormatado(CTe->ide.nCT) : QString();
}

QString TfrmDACTeRL::PalavrasChavePDF() const
{
    return CTe ? ImpressaoCTe::DescricaoPDF(*CTe) : QString();
}

QString TfrmDACTeRL::ResumoCanhoto() const
{
    if (!CTe || !DACTe)
        return {};
    const TCTe &c = *CTe;
    // A taker named in toma4 wins; otherwise the toma03 code tells which party's name to use, and
    // any other code leaves it blank.
    QString tomador = c.ide.toma4.xNome;
    if (tomador.isEmpty()) {
        switch (c.ide.toma03.toma) {
        case TpcteTomador::tmRemetente: tomador = c.rem.xNome; break;
        case TpcteTomador::tmExpedidor: tomador = c.exped.xNome; break;
        case TpcteTomador::tmRecebedor: tomador = c.receb.xNome; break;
        case TpcteTomador::tmDestinatario: tomador = c.dest.xNome; break;
        default: break;
        }
    }
    return QStringLiteral("EMIT: ") + c.emit.xNome + QStringLiteral(" - ") + QStringLiteral("EMISSÃO: ")
        + c.ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  -  TOMADOR: ") + tomador
        + QStringLiteral(" - VALOR A RECEBER: R$ ") + DACTe->FormatarValorUnitario(c.vPrest.vRec.toDouble());
}

} // namespace cte
