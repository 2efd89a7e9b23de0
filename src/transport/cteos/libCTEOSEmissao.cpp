// The life of one CTEOS row at the tax authority: transmission, the answer stored on
// the row, consultation, printing, export and cancellation.
#include "transport/cteos/libCTEOS.h"

#include "app/libConfig.h"
#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "cte/print/ZIDeCTeDACTeRL.h"
#include "transport/DocumentoTransporte.h"
#include "transport/cte/EmissaoCTeComum.h"

using namespace cte;
using DocumentoTransporte::TTabela;

namespace {
const QString kNome = QStringLiteral("CTEOS");
}

bool TCTEOS::carregaDocumento(TZIDeCTe &componente, bool configura)
{
    return CTeComum::CarregaDocumento(
        componente, [this](QIODevice &s) { return CarregarXML(s); },
        configura ? std::function<void()>([&] { ConfigurarCTe(componente); }) : std::function<void()>(), kNome);
}

bool TCTEOS::CarregarXML(QIODevice &stream)
{
    const DocumentoTransporte::TGuardado g = DocumentoTransporte::CarregarXML(dm(), TTabela::CTEOS, ID_CTEOS, stream);
    CHAVE = g.chave;
    return g.temXML;
}

bool TCTEOS::SalvarRetorno(TZIDeCTe &componente, int modo, const QString &chaveReserva)
{
    const DocumentoTransporte::TRetorno r = CTeComum::Retorno(componente, modo, chaveReserva, kNome);
    CSTAT = r.cStat;
    NPROT = r.nProt;
    XMOTIVO = r.xMotivo;
    DocumentoTransporte::SalvarRetorno(dm(), TTabela::CTEOS, ID_CTEOS, r);
    CHAVE = r.chave;
    return true;
}

bool TCTEOS::Transmitir(int id)
{
    const TChavesDaLoja chaves(config()); // the shop's switches as stored now, for the whole road
    if (CTeComum::RecusaReenvio(DocumentoTransporte::StatusGuardado(dm(), TTabela::CTEOS, id)))
        return false;
    TZIDeCTe componente;
    ID_CTEOS = id;
    GerarCTeOS(componente, true);
    SalvarRetorno(componente, 0, QString());

    TZIDeCTeDACTeRL dacte;
    ConfigurarDACTE(dacte);
    componente.SetDACTE(&dacte);
    if (!CTeComum::Envia(
            componente, [&](int modo) { SalvarRetorno(componente, modo, QString()); }, TTabela::CTEOS, id))
        return false;
    SalvarRetorno(componente, 1, QString());
    if (CSTAT == 100)
        CTeComum::ImprimeGravado(componente, kNome);
    return true;
}

void TCTEOS::Consultar()
{
    TZIDeCTe componente;
    if (!carregaDocumento(componente, true))
        return;
    componente.Consultar(QString(), false);
    SalvarRetorno(componente, 2, QString());
}

void TCTEOS::Imprimir()
{
    TZIDeCTe componente;
    if (!carregaDocumento(componente, false))
        return;
    TZIDeCTeDACTeRL dacte;
    ConfigurarDACTE(dacte);
    componente.SetDACTE(&dacte);
    // The row keeps the authorisation's status after a cancellation: its event tells.
    dacte.Cancelada = DocumentoTransporte::Cancelado(dm(), TTabela::CTEOS, ID_CTEOS);
    componente.Conhecimentos().Imprimir();
}

void TCTEOS::Exportar()
{
    TZIDeCTe componente;
    if (!carregaDocumento(componente, false))
        return;
    TZIDeCTeDACTeRL dacte;
    ConfigurarDACTE(dacte);
    CHAVE = CTeComum::ExportaDocumento(componente, dacte, Local, config().pastaPrograma());
}

void TCTEOS::Cancelar()
{
    QString justificativa;
    if (!CTeComum::PedeJustificativa(QStringLiteral("Cancelamento de CTEOS"),
                                     QStringLiteral("CTEOS Cancelada devido a erro nos dados."), justificativa))
        return;
    TZIDeCTe componente;
    if (!carregaDocumento(componente, true))
        return;
    QString xmlEvento;
    if (!CTeComum::EnviaCancelamento(componente, justificativa, Agora(), xmlEvento))
        return;
    DocumentoTransporte::InserirEvento(dm(), TTabela::CTEOS, ID_CTEOS, xmlEvento,
                                       QStringLiteral("Erro ao salvar evento de cancelamento!\r"));
}
