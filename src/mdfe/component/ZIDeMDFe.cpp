#include "mdfe/component/ZIDeMDFe.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/ZIDeVinculo.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/events/EventoMDFe.h"
#include "mdfe/model/MDFeClasses.h"
#include "mdfe/webservices/ZIDeMDFeWebServices.h"

namespace mdfe {

namespace {

QString Versao2Casas(double versao) { return QString::number(versao, 'f', 2); }

// The modal elements inside infModal and their schemas, in the order they are looked for.
struct ModalSchema {
    QLatin1String marca;
    TSchemaMDFe schema;
};
const ModalSchema kModais[] = {
    {QLatin1String("<rodo>"), TSchemaMDFe::schmdfeModalRodoviario},
    {QLatin1String("<aereo>"), TSchemaMDFe::schmdfeModalAereo},
    {QLatin1String("<aquav>"), TSchemaMDFe::schmdfeModalAquaviario},
    {QLatin1String("<ferrov>"), TSchemaMDFe::schmdfeModalFerroviario},
};

} // namespace

// ---------------------------------------------------------------- lifecycle

TZIDeMDFe::TZIDeMDFe()
{
    Iniciar();
    m_manifestos = std::make_unique<TManifestos>(this);
    // The event service holds the event list: the list comes first.
    m_eventoMDFe = std::make_unique<TEventoMDFe>();
    m_webServices = std::make_unique<TWebServices>(this);
}

TZIDeMDFe::~TZIDeMDFe() { SetDAMDFE(nullptr); }

void TZIDeMDFe::SetDAMDFE(TImpressaoMDFe *damdfe)
{
    Revincular(m_damdfe, damdfe, this, &TImpressaoMDFe::ZIDeMDFe, &TImpressaoMDFe::SetZIDeMDFe);
}

void TZIDeMDFe::ImprimirEvento()
{
    Associado<EZIDeMDFeException>(m_damdfe, QStringLiteral("DAMDFE")).ImprimirEVENTO(nullptr);
}

void TZIDeMDFe::ImprimirEventoPDF()
{
    Associado<EZIDeMDFeException>(m_damdfe, QStringLiteral("DAMDFE")).ImprimirEVENTOPDF(nullptr);
}

std::unique_ptr<TConfiguracoes> TZIDeMDFe::CriarConfiguracoes() { return std::make_unique<TConfiguracoesMDFe>(this); }

// ---------------------------------------------------------------- framework questions

QString TZIDeMDFe::NomeSchemaDoServico(const QString &servico) const
{
    bool ok = false;
    const TLayOutMDFe layout = ServicoParaLayOut(ok, servico);
    if (!ok)
        return {};
    const TSchemaMDFe schema = LayOutParaSchema(layout);
    return schema == TSchemaMDFe::schErro ? QString() : SchemaMDFeParaStr(schema);
}

// ---------------------------------------------------------------- operations

bool TZIDeMDFe::Enviar(const QString &lote, bool imprimir, bool sincrono)
{
    if (!ConferirLote(m_manifestos->Count(), 1, QStringLiteral("ERRO: Nenhum MDF-e adicionado ao Lote"),
                      QStringLiteral("ERRO: Conjunto de MDF-e transmitidos (máximo de 1 MDF-e) excedido. Quantidade atual: ")))
        return false;
    m_manifestos->Assinar();
    m_manifestos->Validar();
    const bool enviado = EnviarLote(lote, sincrono);
    if (enviado && imprimir && m_damdfe)
        for (int i = 0; i < m_manifestos->Count(); ++i)
            if (EhCStatAutorizado(m_manifestos->Items(i)->cStat()))
                m_manifestos->Items(i)->Imprimir();
    return enviado;
}

bool TZIDeMDFe::Consultar(const QString &chave, bool extrairEventos)
{
    return ConsultarChaveOuLista(*m_manifestos, chave, QStringLiteral("ERRO: Nenhum MDF-e ou Chave Informada!"),
                                 [&](const QString &c) { ExecutarConsulta(c, extrairEventos); });
}

bool TZIDeMDFe::EnviarLote(const QString &lote, bool sincrono)
{
    // The authority takes the MDF-e synchronously only.
    Q_UNUSED(sincrono)
    return m_webServices->Envia(lote);
}

bool TZIDeMDFe::ExecutarConsulta(const QString &chave, bool extrairEventos)
{
    TMDFeConsulta &consulta = m_webServices->Consulta();
    consulta.SetChave(chave);
    consulta.ExtrairEventos = extrairEventos;
    return consulta.Executar();
}

bool TZIDeMDFe::EnviarEvento(qint64 lote)
{
    TInfEventoCollection &eventos = m_eventoMDFe->Evento;
    const int n = eventos.Count();
    if (n <= 0) {
        LevantarErro(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
        return false;
    }
    if (n > 1) {
        LevantarErro(QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. Quantidade atual: ")
                     + QString::number(n));
        return false;
    }
    TMDFeEnvEvento &envio = m_webServices->EnvEvento();
    envio.idLote = lote;
    for (int i = 0; i < n; ++i) {
        TInfEvento &inf = eventos.GetItem(i)->InfEvento;
        if (inf.nSeqEvento == 0)
            inf.nSeqEvento = 1;
        inf.tpAmb = Configuracoes().WebServices().Ambiente();
        if (m_manifestos->Count() == 0)
            continue;
        const QString chave = ZIDeDFeUtil::CaracteresChave(inf.chMDFe);
        TManifesto *m = nullptr;
        if (chave.isEmpty())
            m = m_manifestos->Items(0);
        for (int j = 0; !m && j < m_manifestos->Count(); ++j)
            if (m_manifestos->Items(j)->NumID() == chave)
                m = m_manifestos->Items(j);
        if (!m) {
            LevantarErro(QStringLiteral("Não existe MDFe com a chave [") + chave + QStringLiteral("] carregado"));
            return false;
        }
        if (inf.CNPJ.trimmed().isEmpty())
            inf.CNPJ = m->MDFe().emit.CNPJCPF;
        if (inf.chMDFe.trimmed().isEmpty())
            inf.chMDFe = m->NumID();
        if (inf.tpEvento != TZIDeTipoEvento::teCancelamento || !inf.detEvento.nProt.trimmed().isEmpty())
            continue;
        inf.detEvento.nProt = m->MDFe().procMDFe.nProt;
        if (!inf.detEvento.nProt.trimmed().isEmpty())
            continue;
        // The manifest does not know its protocol: the authority is asked.
        TMDFeConsulta &consulta = m_webServices->Consulta();
        consulta.SetChave(inf.chMDFe);
        consulta.ExtrairEventos = false;
        if (!ExecutarServico(consulta))
            return false;
        inf.detEvento.nProt = consulta.Protocolo;
    }
    return ExecutarServico(envio);
}

// ---------------------------------------------------------------- schemas and services

TSchemaMDFe TZIDeMDFe::IdentificarSchemaModal(const QString &xml)
{
    const qsizetype ini = xml.indexOf(QLatin1String("<infModal"));
    const qsizetype fim = ini < 0 ? -1 : xml.indexOf(QLatin1String("</infModal>"), ini);
    if (fim < 0)
        return TSchemaMDFe::schErro;
    const QStringView modal = QStringView(xml).mid(ini, fim - ini).trimmed();
    for (const ModalSchema &m : kModais)
        if (modal.contains(m.marca))
            return m.schema;
    return TSchemaMDFe::schErro;
}

QString TZIDeMDFe::ArquivoSchema(TSchemaMDFe schema, double versao)
{
    if (versao == 0)
        return {};
    const QString nome = SchemaMDFeParaStr(schema);
    double encontrada = versao;
    QString arquivo;
    LocalizarSchema(nome, encontrada, arquivo);
    if (!arquivo.isEmpty())
        return arquivo;
    // Not in the folders: the name the validator then reports as missing.
    return Configuracoes().Arquivos().PathSchemas() + nome + QStringLiteral("_v") + Versao2Casas(versao)
           + QStringLiteral(".xsd");
}

QString TZIDeMDFe::NomeArqSchema(TLayOutMDFe layout, double versao)
{
    const QString stem = NomeSchemaDoServico(LayOutParaServico(layout));
    if (stem.isEmpty())
        return {};
    return ArquivoSchema(LayOutParaSchema(layout), versao);
}

QString TZIDeMDFe::NomeArqSchemaModal(const QString &xml, double versao)
{
    return ArquivoSchema(IdentificarSchemaModal(xml), versao);
}


QString TZIDeMDFe::VersaoServico(TLayOutMDFe layout)
{
    TConfiguracoesMDFe &c = Configuracoes();
    const double v = ObterVersaoServico(NomeModeloDFe(), c.WebServices().UF(), c.WebServices().Ambiente(),
                                        LayOutParaServico(layout), VersaoMDFeParaDbl(c.Geral().VersaoDF()));
    return Versao2Casas(v);
}

void TZIDeMDFe::LocalizarServicoMDFe(TLayOutMDFe layout, double &versao, QString &url)
{
    TConfiguracoesMDFe &c = Configuracoes();
    versao = VersaoMDFeParaDbl(c.Geral().VersaoDF());
    url.clear();
    LocalizarURLServico(NomeModeloDFe(), c.WebServices().UF(), c.WebServices().Ambiente(), LayOutParaServico(layout),
                        versao, url);
}

// ---------------------------------------------------------------- QR code

QString TZIDeMDFe::GerarURLQRCode(const TMDFe &mdfe)
{
    QString url = ObterURLServico(NomeModeloDFe(), ZIDeDFeUtil::SiglaDoCodigoUF(mdfe.ide.cUF), mdfe.ide.tpAmb,
                                  QStringLiteral("URL-QRCode"), 0);
    if (!url.contains(QLatin1Char('?')))
        url += QLatin1Char('?');
    const QString chave = ZIDeDFeUtil::CaracteresChave(mdfe.infMDFe.Id);
    QString parametros = QStringLiteral("chMDFe=") + chave + QStringLiteral("&tpAmb=")
                         + (mdfe.ide.tpAmb == TZIDeTipoAmbiente::taProducao ? QLatin1Char('1') : QLatin1Char('2'));
    if (mdfe.ide.tpEmis == TZIDeTipoEmissao::teContingencia) {
        SSL().CarregarCertificadoSeNecessario();
        const QByteArray assinatura = SSL().CalcHash(chave.toUtf8(), dgstSHA1, outBase64, true).trimmed();
        parametros += QStringLiteral("&sign=") + QString::fromLatin1(assinatura);
    }
    return url + parametros;
}

} // namespace mdfe
