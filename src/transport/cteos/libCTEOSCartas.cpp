// The correction letters of a CT-e OS (event 110110, CTEOS_CARTA_CORRECAO): kept,
// sent, printed, exported and mailed as the CT-e's (CartaCorrecaoComum).
#include "transport/cteos/libCTEOS.h"

#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "transport/cte/CartaCorrecaoComum.h"

using namespace cte;

namespace {

// The returned callable keeps a reference to the document, so it may run only while that TCTEOS is
// alive.
CTeComum::ConfiguraDACTE configuraDACTE(TCTEOS &cteos)
{
    return [&cteos](TZIDeCTeDACTeRL &dacte) { cteos.ConfigurarDACTE(dacte); };
}

// Both callbacks in the bundle hold the document by reference. The methods below build a new
// bundle for each call and pass it on at once instead of keeping it.
CTeComum::Cartas cartas(TCTEOS &cteos, TDataModulo &dm, TConfig &cfg)
{
    return {dm, cfg, DocumentoTransporte::TTabela::CTEOS, [&cteos](TZIDeCTe &c) { cteos.ConfigurarCTe(c); },
            configuraDACTE(cteos)};
}

} // namespace

void TCTEOS::ListarCartasCorrecao(TMemDataset &dados)
{
    QTD_REG = CTeComum::ListaCartas(cartas(*this, dm(), config()), dados, ID_CTEOS, ID);
}

void TCTEOS::InserirCartaCorrecao()
{
    CTeComum::Carta c = CTeComum::CartaDosCampos(*this, ID_CTEOS);
    CTeComum::InsereCarta(cartas(*this, dm(), config()), c, Agora());
    // The id and sequence are copied back so that a later call on this object, such as
    // ExcluirCartaCorrecao, which goes by ID_CartaCorrecao, addresses the letter just inserted.
    ID_CartaCorrecao = c.id;
    SEQUENCIA = c.sequencia;
}

void TCTEOS::AlterarCartaCorrecao()
{
    CTeComum::AlteraCarta(cartas(*this, dm(), config()), CTeComum::CartaDosCampos(*this, ID_CTEOS), Agora());
}

void TCTEOS::ExcluirCartaCorrecao() { CTeComum::ExcluiCarta(cartas(*this, dm(), config()), ID_CartaCorrecao); }

void TCTEOS::TransmitirCartaCorrecao()
{
    CTeComum::Carta c = CTeComum::CartaDosCampos(*this, ID_CTEOS);
    const bool armazenada = CTeComum::TransmiteCarta(cartas(*this, dm(), config()), c, Agora());
    // The fields are refreshed whatever the result; armazenada goes along so that the two outcomes
    // can be told apart.
    CTeComum::CamposDaCarta(*this, c, armazenada);
}

void TCTEOS::ImprimirCartaCorrecao(const QString &xml) { CTeComum::SaidaEvento(configuraDACTE(*this), xml); }

void TCTEOS::ExportarCartaCorrecao(const QString &xml, const QString &pasta)
{
    // CHAVE and SEQUENCIA are taken as this object holds them, so both must already belong to the
    // letter in xml.
    CTeComum::ExportaCarta(cartas(*this, dm(), config()), xml, pasta, CHAVE, SEQUENCIA);
}

void TCTEOS::EnviarCartaCorrecaoEmail()
{
    CTeComum::EnviaCartaEmail(cartas(*this, dm(), config()), ID_CartaCorrecao, AguardarArquivosCarta);
}
