// The life of one CTE row at the tax authority: transmission, the answer stored on
// the row, consultation, printing, export and cancellation.
#include "transport/cte/libCTE.h"
#include "fiscal/ConfiguracaoDFe.h"
#include "cte/events/EventoCTe.h"

#include "app/libConfig.h"
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "platform/core/Caminhos.h"
#include "transport/DocumentoTransporte.h"
#include "transport/cte/EmissaoCTeComum.h"

#include <QFileInfo>

using namespace cte;
using DocumentoTransporte::TTabela;

namespace {

const QString kNome = QStringLiteral("CTE");

// Loads the row's stored CT-e into the component (configured first when asked);
// false after telling the operator when the row holds no readable XML.
bool carregaConhecimento(TCTE &cte, TZIDeCTe &componente, bool configura)
{
    // An empty std::function means no set-up is wanted. Consultar, Imprimir and Exportar take that
    // way, while Cancelar and the callback in documentoDaLinha ask for the set-up.
    return CTeComum::CarregaDocumento(
        componente, [&cte](QIODevice &s) { return cte.CarregarXML(s); },
        configura ? std::function<void()>([&] { cte.ConfigurarCTe(componente); }) : std::function<void()>(), kNome);
}

} // namespace

bool TCTE::CarregarXML(QIODevice &stream)
{
    // CHAVE takes the key read with the row even when there is no XML, so a false return still
    // changes that field.
    const DocumentoTransporte::TGuardado g = DocumentoTransporte::CarregarXML(dm(), m_linha, ID_CTE, stream);
    CHAVE = g.chave;
    return g.temXML;
}

bool TCTE::SalvarRetorno(TZIDeCTe &componente, int modo)
{
    const DocumentoTransporte::TRetorno r = CTeComum::Retorno(componente, modo, QString(), kNome);
    // The answer goes to the database first. If it is not stored, the method leaves here and
    // CSTAT, NPROT, XMOTIVO and CHAVE keep their earlier values.
    if (!CTeComum::GuardaRetorno(dm(), m_linha, ID_CTE, modo, r))
        return false;
    CSTAT = r.cStat;
    NPROT = r.nProt;
    XMOTIVO = r.xMotivo;
    CHAVE = r.chave;
    return true;
}

DocumentoTransporte::TEstado TCTE::LerEstado() { return m_linha.le(dm(), ID_CTE); }

// Hands m_linha a state that was read elsewhere, tied to the current ID_CTE, so the id must be set
// before this call.
void TCTE::EstadoLido(const DocumentoTransporte::TEstado &lido) { m_linha.guarda(ID_CTE, lido); }

bool TCTE::Transmitir(int id) { return transmite(id, std::nullopt); }

// The list's status travels as an optional: a status of 0 is still a value, whereas the overload
// without it passes nullopt.
bool TCTE::Transmitir(int id, int statusDaLista) { return transmite(id, statusDaLista); }

// Bundles what the shared routines need to work on this row. The three callbacks capture this
// object, so the result must not outlive it.
CTeComum::DocumentoDaLinha TCTE::documentoDaLinha()
{
    return {TTabela::CTE, kNome, m_linha, [this](TZIDeCTe &c) { return carregaConhecimento(*this, c, true); },
            [this](TZIDeCTe &c, int modo) { return SalvarRetorno(c, modo); },
            [this](TZIDeCTeDACTeRL &d) { ConfigurarDACTE(d); }};
}

bool TCTE::transmite(int id, std::optional<int> statusDaLista)
{
    const TChavesDaLoja chaves(config()); // the shop's switches as stored now, for the whole road
    // Limpar has to come before the assignment because it clears ID_CTE too; GerarCTe saves and
    // restores the id around its own call for the same reason.
    Limpar();
    ID_CTE = id;
    const CTeComum::Transmissao t{documentoDaLinha(), [this](TZIDeCTe &c) { GerarCTe(c, true); },
                                  config().NF_Contigencia()};
    return CTeComum::Transmite(dm(), t, id, statusDaLista);
}

CTeComum::TExclusao TCTE::Excluir()
{
    // The DELETE is handed over as a callback, so ExcluiLinha decides whether it runs, and its
    // result tells the caller what happened.
    return CTeComum::ExcluiLinha(dm(), documentoDaLinha(), ID_CTE, [&] {
        dm().Comando(QStringLiteral("DELETE FROM CTE WHERE ID = :ID"), {{QStringLiteral("ID"), ID_CTE}});
    });
}

void TCTE::Consultar()
{
    TZIDeCTe componente;
    // The document is loaded without set-up, so a row with no readable XML ends here before
    // ConfigurarCTe touches the component.
    if (!carregaConhecimento(*this, componente, false))
        return;
    ConfigurarCTe(componente);
    // LocalDoEvento is what a cancellation on this same object left behind; Cancelar clears it at
    // its start and passes it to the sending. Nothing is stored when this step returns false.
    if (!CTeComum::ConsultaODocumento(componente, m_linha, ID_CTE, LocalDoEvento))
        return;
    CTeComum::GuardaConsulta(dm(), componente, m_linha, ID_CTE, kNome,
                             [this](TZIDeCTe &c, int modo) { return SalvarRetorno(c, modo); });
}

void TCTE::Imprimir()
{
    TZIDeCTe componente;
    if (!carregaConhecimento(*this, componente, false))
        return;
    TZIDeCTeDACTeRL dacte;
    ConfigurarDACTE(dacte);
    // The component receives the address of a local, so dacte must stay alive until Imprimir has
    // returned.
    componente.SetDACTE(&dacte);
    const QString logo = Caminhos::CaminhoArmazenado(config().NF_Local_LogoNFe(), config().pastaPrograma());
    // An empty path, a missing file or a folder leaves the logo as ConfigurarDACTE set it.
    if (!logo.isEmpty() && QFileInfo(logo).isFile())
        dacte.Logo = logo;
    // The row keeps the authorisation's status after a cancellation: its event tells.
    dacte.Cancelada = DocumentoTransporte::Cancelado(dm(), TTabela::CTE, ID_CTE);
    componente.Conhecimentos().Imprimir();
}

void TCTE::Exportar()
{
    TZIDeCTe componente;
    if (!carregaConhecimento(*this, componente, false))
        return;
    TZIDeCTeDACTeRL dacte;
    ConfigurarDACTE(dacte);
    // Local is the destination folder and must be set by the caller, as EnviarEmailTomador does on
    // its temporary TCTE.
    CHAVE = CTeComum::ExportaDocumento(componente, dacte, Local, config().pastaPrograma());
}

void TCTE::Cancelar()
{
    // This press's place only: one that sends nothing leaves none for the query that
    // follows, whatever an earlier press on this object kept.
    LocalDoEvento.clear();
    QString justificativa;
    // Asked before the document is loaded: a false answer ends the cancellation with nothing sent
    // and nothing stored.
    if (!CTeComum::PedeJustificativa(QStringLiteral("Cancelamento de CTE"),
                                     QStringLiteral("CTE Cancelada devido a erro nos dados."), justificativa))
        return;
    TZIDeCTe componente;
    if (!carregaConhecimento(*this, componente, true))
        return;
    QString xmlEvento;
    if (!CTeComum::EnviaCancelamento(componente, justificativa, Agora(), xmlEvento, LocalDoEvento))
        return;
    // Reached only after EnviaCancelamento succeeded. The cancellation is kept as an event of the
    // row and CSTAT is not touched here, which is why Imprimir looks the event up instead of
    // reading the status.
    DocumentoTransporte::InserirEvento(dm(), TTabela::CTE, ID_CTE, xmlEvento,
                                       QStringLiteral("Erro ao salvar evento de cancelamento!\r"));
    const cte::TRetInfEvento &r = componente.EventoCTe().Evento.GetItem(0)->RetInfEvento;
    ConfiguracaoDFe::AvisaArquivosNaoGravados(componente, r.cStat, r.xMotivo);
}
