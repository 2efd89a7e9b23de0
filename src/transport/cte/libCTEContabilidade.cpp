// The CT-e of a month for the accountant (the summary and the zipped package by
// e-mail) and one authorised CT-e by e-mail to its taker, through the routines the
// CT-e shares with the CT-e OS.
#include "transport/cte/libCTE.h"

#include "app/libConfig.h"
#include "fiscal/libFiscal.h"
#include "transport/cte/CTeComum.h"

using DocumentoTransporte::TTabela;

namespace {

CTeComum::Servico servico(TDataModulo *dm, TConfig *config, const TCTE &c)
{
    return {dm, config, c.EnvioXMLAuto, c.Aguardar, c.Agora};
}

} // namespace

void TCTE::AguardarPadrao(int ms) { TFiscal::AguardarPadrao(ms); }

void TCTE::ProgressoZip(int posicao) { CTeComum::ProgressoZip(posicao); }

QString TCTE::ExportarMes(const QDate &data, const QString &pasta)
{
    return CTeComum::ExportaMes(dm(), config().pastaPrograma(), TTabela::CTE, data, pasta);
}

int TCTE::EnviarXMLContabilidade(const QDate &data)
{
    return CTeComum::EnviaPacoteMes(servico(m_dm, m_config, *this), TTabela::CTE, data,
                                    [this](int posicao) { ProgressoZip(posicao); });
}

void TCTE::EnviarEmailTomador()
{
    CTeComum::EnviaEmailTomador(
        servico(m_dm, m_config, *this), TTabela::CTE, ID_CTE, [this](QIODevice &s) { return CarregarXML(s); },
        [this](const QString &pasta) {
            TCTE exportacao(m_dm, m_config);
            exportacao.ID_CTE = ID_CTE;
            exportacao.Local = pasta;
            exportacao.Exportar();
        },
        CHAVE);
}
