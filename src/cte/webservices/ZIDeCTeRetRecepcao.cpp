#include "cte/webservices/ZIDeCTeWebServices.h"

#include "cte/component/Conhecimentos.h"
#include "cte/webservices/ZIDeCTeWebServicesApoio.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeitor.h"

namespace cte {

using namespace CTeWSApoio;

// ---------------------------------------------------------------- TCTeRetRecepcao

TCTeRetRecepcao::TCTeRetRecepcao(TZIDeCTe *owner, TConhecimentos &documentos)
    : TCTeWebService(owner),
      Aguardar(AguardarDormindo),
      m_docs(documentos)
{
    TCTeRetRecepcao::Limpar();
}

void TCTeRetRecepcao::NovaResposta()
{
    LimparCampos(ConfiguracoesCTe().WebServices().Ambiente(), ConfiguracoesCTe().WebServices().UFCodigo());
    m_ret = std::make_unique<TRetConsReciDFe>(QStringLiteral("CTe"));
}

void TCTeRetRecepcao::Limpar()
{
    TCTeWebService::Limpar();
    Identificar(TStatusCTe::stCTeRetRecepcao, TLayOutCTe::LayCTeRetRecepcao, QStringLiteral("ped-rec"), QStringLiteral("pro-rec"));
    // The documents the previous answer gave a protocol start again without one.
    if (m_ret)
        for (int i = 0; i < m_ret->ProtDFe().Count(); ++i)
            if (Conhecimento *doc = ProtocoloCTe::DocumentoDaChave(m_docs, m_ret->ProtDFe().GetItem(i)->chDFe)) {
                TProcCTe &p = doc->CTe().procCTe;
                p.verAplic.clear();
                p.chCTe.clear();
                p.nProt.clear();
                p.digVal.clear();
                p.xMotivo.clear();
                p.dhRecbto = {};
                p.cStat = 0;
            }
    NovaResposta();
}

void TCTeRetRecepcao::InicializarServico()
{
    VersaoDF = VersaoDoPrimeiro(m_docs);
    TCTeWebService::InicializarServico();
}

void TCTeRetRecepcao::DefinirURL()
{
    ElementoCabecalho = Versao400() ? QString() : QStringLiteral("cteCabecMsg");
    Layout = TLayOutCTe::LayCTeRetRecepcao;
    DefinirURLPeloDocumento(m_docs, VersaoDF, cUF);
}

void TCTeRetRecepcao::DefinirServicoEAction()
{
    DefinirServico(QStringLiteral("CteRetRecepcao"), QStringLiteral("cteRetRecepcao"));
}

void TCTeRetRecepcao::DefinirDadosMsg()
{
    TConsReciDFe cons(VersaoServico, QStringLiteral("xmlns=\"") + Ns() + QLatin1Char('"'), QStringLiteral("CTe"));
    cons.tpAmb = TpAmb;
    cons.nRec = Recibo.trimmed();
    cons.GerarXml();
    DadosMsg = cons.Gerador().ArquivoFormatoXML();
}

void TCTeRetRecepcao::LerResposta()
{
    // Read as received: an entity in a reason stays an entity until the XML reader
    // turns it into its character.
    LerResultado(m_ret, {QStringLiteral("cteRetRecepcaoResult")},
                 QStringLiteral("Resposta da consulta do recibo ilegível: "), QStringLiteral("CTe"));
    CopiarResposta(*m_ret);
    Msg = xMotivo;
}

bool TCTeRetRecepcao::TratarResposta()
{
    ++Consultas;
    LerResposta();
    return cStat == 105;
}

bool TCTeRetRecepcao::Executar()
{
    Consultas = 0;
    ConsultarAteProcessar(TStatusCTe::stCTeRetRecepcao, Aguardar, [this] { return TCTeWebService::Executar(); });
    if (cStat != 104)
        return false;
    return DistribuirProtocolos();
}

bool TCTeRetRecepcao::DistribuirProtocolos()
{
    const TProtDFeCollection &prots = m_ret->ProtDFe();
    if (prots.Count() > 0) {
        Msg = prots.GetItem(0)->xMotivo;
        xMotivo = Msg;
    }
    for (int i = 0; i < prots.Count(); ++i) {
        const TProtDFeCollectionItem &p = *prots.GetItem(i);
        Conhecimento *doc = ProtocoloCTe::DocumentoDaChave(m_docs, p.chDFe);
        if (!doc) {
            bool tratado = false;
            ComponenteCTe().RegistrarLog(QStringLiteral("Protocolo da chave ") + p.chDFe
                                             + QStringLiteral(" não corresponde a nenhum CT-e carregado."),
                                         tratado);
            continue;
        }
        ProtocoloCTe::Aplicar(ComponenteCTe(), *doc, p, VersaoServico);
    }
    bool algumConfirmado = false;
    QString pendentes;
    for (int i = 0; i < m_docs.Count(); ++i) {
        const Conhecimento *doc = m_docs.Items(i);
        if (doc->Confirmado())
            algumConfirmado = true;
        else
            pendentes += QString::number(doc->CTe().ide.nCT) + QStringLiteral("->") + QString::number(doc->cStat())
                         + QLatin1Char('-') + doc->Msg() + CRLF();
    }
    if (!pendentes.isEmpty())
        Msg = QStringLiteral("Conhecimento(s) não confirmados:") + CRLF() + pendentes;
    if (prots.Count() > 0) {
        ChaveCTe = prots.GetItem(0)->chDFe;
        Protocolo = prots.GetItem(0)->nProt;
        cStat = prots.GetItem(0)->cStat;
    }
    return algumConfirmado;
}

QString TCTeRetRecepcao::GerarMsgLog()
{
    return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nRecibo: %s "
                                   "\r\nStatus Código: %s \r\nStatus Descrição: %s \r\nUF: %s \r\ncMsg: %s \r\nxMsg: "
                                   "%s \r\n"),
                    {versao, TipoAmbienteParaTexto(TpAmb), verAplic, m_ret->nRec, QString::number(cStat), xMotivo,
                     SiglaUF(cUF), QString::number(cMsg), xMsg});
}

// ---------------------------------------------------------------- TCTeRecibo

TCTeRecibo::TCTeRecibo(TZIDeCTe *owner, TConhecimentos &documentos)
    : TZIDeReciboFamilia(owner, documentos)
{
    TCTeRecibo::Limpar();
}

void TCTeRecibo::Limpar()
{
    TCTeWebService::Limpar();
    Identificar(TStatusCTe::stCTeRecibo, TLayOutCTe::LayCTeRetRecepcao, QStringLiteral("ped-rec"), QStringLiteral("pro-rec"));
    NovaResposta();
}

bool TCTeRecibo::TratarResposta()
{
    LerResposta();
    return cStat == 104;
}

QString TCTeRecibo::GerarMsgLog()
{
    return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nRecibo: %s "
                                   "\r\nStatus Código: %s \r\nStatus Descrição: %s \r\nUF: %s \r\n"),
                    {versao, TipoAmbienteParaTexto(TpAmb), verAplic, m_ret->nRec, QString::number(cStat), xMotivo,
                     SiglaUF(cUF)});
}

} // namespace cte
