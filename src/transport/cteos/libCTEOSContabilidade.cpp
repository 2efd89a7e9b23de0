// The CT-e OS of a month for the accountant (the summary and the zipped package by
// e-mail) and one authorised CT-e OS by e-mail to its taker, through the routines the
// CT-e OS shares with the CT-e.
#include "transport/cteos/libCTEOS.h"

#include "app/libConfig.h"
#include "fiscal/libFiscal.h"
#include "transport/cte/CTeComum.h"

using DocumentoTransporte::TTabela;

namespace {

CTeComum::Servico servico(TDataModulo *dm, TConfig *config, const TCTEOS &c)
{
    return {dm, config, c.EnvioXMLAuto, c.Aguardar, c.Agora};
}

} // namespace

void TCTEOS::AguardarPadrao(int ms) { TFiscal::AguardarPadrao(ms); }

void TCTEOS::ProgressoZip(int posicao) { CTeComum::ProgressoZip(posicao); }

QString TCTEOS::ExportarMes(const QDate &data, const QString &pasta)
{
    return CTeComum::ExportaMes(dm(), config().pastaPrograma(), TTabela::CTEOS, data, pasta);
}

int TCTEOS::EnviarXMLContabilidade(const QDate &data)
{
    return CTeComum::EnviaPacoteMes(servico(m_dm, m_config, *this), TTabela::CTEOS, data,
                                    [this](int posicao) { ProgressoZip(posicao); });
}

void TCTEOS::EnviarEmailTomador()
{
    CTeComum::EnviaEmailTomador(
        servico(m_dm, m_config, *this), TTabela::CTEOS, ID_CTEOS, [this](QIODevice &s) { return CarregarXML(s); },
        [this](const QString &pasta) {
            TCTEOS exportacao(m_dm, m_config);
            exportacao.ID_CTEOS = ID_CTEOS;
            exportacao.Local = pasta;
            exportacao.Exportar();
        },
        CHAVE);
}
