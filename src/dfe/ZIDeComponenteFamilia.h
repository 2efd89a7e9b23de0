#pragma once

// What the components of the document families share on top of the framework's
// component, written once: the type of their configuration, the status of what
// they are doing, their namespace, how a failed service is reported, the size rule
// of a batch and the protocol query of a key or of the loaded documents. A family's
// component derives from TZIDeComponenteFamilia with its configuration Conf, its
// statuses at rest (kOcioso) and while a message is sent (kEmail; the rest status
// when the family shows nothing then), and its namespace (kNamespace, the address of
// the text).

#include "dfe/ZIDeColecao.h"
#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeCamposResposta.h"
#include "dfe/ZIDeVinculo.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/codes/ZIDeChaveAcesso.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// What the NF-e's or the CT-e's component is doing: the numbers their services store,
// one list for both families (the MDF-e numbers its own). Each family knows the list by
// its own name and its own names of the values, which follow the shared ones.
enum class TStatusDFe : uint8_t {
    stIdle = 0,
    stStatusServico = 1,
    stRecepcao = 2,
    stRetRecepcao = 3,
    stConsulta = 4,
    stInutilizacao = 6,
    stRecibo = 7,
    stCadastro = 8,
    stEmail = 9,
    stEvento = 11,
    // The CT-e's distribution.
    stCTeDistDFeInt = 12,
    // The NF-e's own services.
    stAdmCSCNFCe = 14,
    stDistDFeInt = 15,
    stEnvioWebService = 16,

    // The names the NF-e gives them.
    stNFeStatusServico = stStatusServico,
    stNFeRecepcao = stRecepcao,
    stNFeRetRecepcao = stRetRecepcao,
    stNFeConsulta = stConsulta,
    stNFeInutilizacao = stInutilizacao,
    stNFeRecibo = stRecibo,
    stNFeCadastro = stCadastro,
    stNFeEmail = stEmail,
    stNFeEvento = stEvento,
    // The names the CT-e gives them.
    stCTeIdle = stIdle,
    stCTeStatusServico = stStatusServico,
    stCTeRecepcao = stRecepcao,
    stCTeRetRecepcao = stRetRecepcao,
    stCTeConsulta = stConsulta,
    stCTeInutilizacao = stInutilizacao,
    stCTeRecibo = stRecibo,
    stCTeCadastro = stCadastro,
    stCTeEmail = stEmail,
    stCTeEvento = stEvento,
};

// What the send of a family's events completes of each event from the loaded
// documents, and how the family words it: the request Pedido holds the list of Item,
// each with its event Inf; Doc is a loaded document.
template <class Pedido, class Item, class Inf, class Doc>
struct TPreenchimentoEvento {
    TZIDeColecao<Item> Pedido::*lista; // the events of the request
    Inf Item::*inf;                    // the event of an item
    QString Inf::*chave;               // the event's document key (chCTe)
    QString Inf::*autor;               // the event's author (CNPJ)
    QString (*emitente)(const Doc &);  // a document's issuer
    QString (*protocolo)(const Doc &); // the authorisation number a document holds
    int maximo;                        // events a send takes
    QString sigla;                     // "CTe" in "Não existe CTe com a chave [...] carregado"
    QString carregado;                 // "carregado", "carregada"
    QString doDocumento;               // "do CT-e" in "... de autorização do CT-e [...]"
};

// The link of a family's component to its print component Impressao (not owned) and
// the printouts of the events through it: without one, raises Erro "Componente
// <kNome> não associado."; a null Documento means every event. The family names the
// link after its printout (DACTE, SetDACTE) over ImpressaoVinculada and
// VincularImpressao, and unlinks in its destructor.
template <class Impressao, class Erro, class Documento, const QString *kNome>
class TZIDeImpressaoVinculada
{
public:
    void ImprimirEvento() { Associado<Erro>(m_impressao, *kNome).ImprimirEVENTO(static_cast<Documento *>(nullptr)); }
    void ImprimirEventoPDF()
    {
        Associado<Erro>(m_impressao, *kNome).ImprimirEVENTOPDF(static_cast<Documento *>(nullptr));
    }

protected:
    Impressao *ImpressaoVinculada() const { return m_impressao; }
    // Links `nova` (null unlinks) on both sides: `eu` is the component as the print
    // component knows it, `de` and `ligar` the print component's side (see Revincular).
    template <class Eu, class De, class Ligar>
    void VincularImpressao(Impressao *nova, Eu *eu, De de, Ligar ligar)
    {
        Revincular(m_impressao, nova, eu, de, ligar);
    }

private:
    Impressao *m_impressao = nullptr;
};

// A modal's element inside a document's infModal and its schema.
template <class Schema>
struct TModalSchema {
    const char *elemento;
    Schema schema;
};

template <class Conf, auto kOcioso, auto kEmail, const QString *kNamespace>
class TZIDeComponenteFamilia : public TZIDeDFe
{
public:
    using StatusDaFamilia = decltype(kOcioso);

    // The configuration Conf made and the framework set up from it (its certificate
    // and namespace included) before the family makes its own parts.
    TZIDeComponenteFamilia() { Iniciar(); }

    Conf &Configuracoes() const { return static_cast<Conf &>(TZIDeDFe::Configuracoes()); }

    StatusDaFamilia Status() const { return static_cast<StatusDaFamilia>(CodigoStatus()); }
    // Fires OnStatusChange only when the value changes.
    void SetStatus(StatusDaFamilia v) { DefinirCodigoStatus(static_cast<uint8_t>(v)); }

    QString ObterNamespaceURI() const override { return *kNamespace; }

protected:
    std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override { return std::make_unique<Conf>(this); }

    // Runs a web service; one that fails goes to LevantarErro with the service's
    // message (which may raise) and gives false.
    template <class Servico>
    bool ExecutarServico(Servico &servico)
    {
        if (servico.Executar())
            return true;
        LevantarErro(servico.Msg);
        return false;
    }

    // The size rule of a batch of `quantidade` documents: none goes to LevantarErro
    // with `nenhum`, more than `maximo` with `excesso` and the quantity; both give
    // false.
    bool ConferirLote(int quantidade, int maximo, const QString &nenhum, const QString &excesso)
    {
        // A failure the log handler takes as handled still stops the operation.
        if (quantidade <= 0) {
            LevantarErro(nenhum);
            return false;
        }
        if (quantidade > maximo) {
            LevantarErro(excesso + QString::number(quantidade));
            return false;
        }
        return true;
    }

    // The protocol query of one key (the loaded documents dropped first), or of every
    // loaded document, each through `consultar(chave)`. With neither, LevantarErro with
    // `nenhum` and false; otherwise true.
    template <class Lista, class Consultar>
    bool ConsultarChaveOuLista(Lista &lista, const QString &chave, const QString &nenhum, Consultar consultar)
    {
        const QString semEspacos = chave.trimmed();
        if (lista.Count() == 0 && semEspacos.isEmpty()) {
            LevantarErro(nenhum);
            return false;
        }
        if (!semEspacos.isEmpty()) {
            lista.Clear();
            consultar(semEspacos);
        } else {
            for (int i = 0; i < lista.Count(); ++i)
                consultar(lista.Items(i)->NumID());
        }
        return true;
    }

    // Hooks of the web services: the send of the event request of batch `lote`, the
    // authorisation number of a key by a protocol query (empty when the answer has
    // none), and the protocol query of one key.
    virtual bool EnviarLoteEvento(qint64 lote) = 0;
    virtual QString ConsultarProtocolo(const QString &chave) = 0;
    virtual bool ExecutarConsulta(const QString &chave, bool extrairEventos) = 0;

    // What the hooks do over the family's services: the event send of batch `lote`
    // (a failure to LevantarErro, see ExecutarServico) ...
    template <class Envio>
    bool EnviarEventosPeloServico(Envio &envio, qint64 lote)
    {
        envio.idLote = lote;
        return ExecutarServico(envio);
    }
    // ... the query of a key, its events extracted or not ...
    template <class Consulta>
    static bool ConsultarPeloServico(Consulta &consulta, const QString &chave, bool extrairEventos)
    {
        consulta.SetChave(chave);
        consulta.ExtrairEventos = extrairEventos;
        return consulta.Executar();
    }
    // ... and the authorisation number of the answer to the query of a key, whatever
    // the document's situation now (a refusal leaves it empty).
    template <class Consulta>
    static QString ProtocoloPeloServico(Consulta &consulta, const QString &chave)
    {
        ConsultarPeloServico(consulta, chave, false);
        return consulta.Resposta() ? consulta.Resposta()->protNFe().nProt.trimmed() : QString();
    }

    // The send of the events of `pedido` as batch `lote`: none or more than the family
    // takes go to LevantarErro before any event is touched. Each event's sequence 0
    // becomes 1 and its environment the configured one; with documents loaded, the
    // document of the event's key (the first one when the event names none; a key not
    // loaded goes to LevantarErro) gives the key and the author not given, and for a
    // cancellation without a protocol the document's protocol, else the one a query
    // gives (ConsultarProtocolo; none goes to LevantarErro with the reason of the
    // family's query `consulta`). Then EnviarLoteEvento.
    template <class Pedido, class Item, class Inf, class Lista, class Doc>
    bool EnviarEventos(Pedido &pedido, qint64 lote, Lista &documentos, const TCamposResposta &consulta,
                       const TPreenchimentoEvento<Pedido, Item, Inf, Doc> &p)
    {
        TZIDeColecao<Item> &eventos = pedido.*p.lista;
        const int n = eventos.Count();
        if (!ConferirLote(n, p.maximo, QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"),
                          QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de %1) excedido. Quantidade atual: ")
                              .arg(p.maximo)))
            return false;
        pedido.idLote = lote;
        for (int i = 0; i < n; ++i) {
            Inf &inf = eventos.GetItem(i)->*p.inf;
            if (inf.nSeqEvento == 0)
                inf.nSeqEvento = 1;
            inf.tpAmb = Configuracoes().WebServices().Ambiente();
            if (documentos.Count() == 0)
                continue;
            const Doc *doc = DocumentoDoEvento(documentos, inf.*p.chave);
            if (!doc) {
                LevantarErro(QStringLiteral("Não existe ") + p.sigla + QStringLiteral(" com a chave [")
                             + ZIDeDFeUtil::CaracteresChave(inf.*p.chave) + QStringLiteral("] ") + p.carregado);
                return false;
            }
            if ((inf.*p.autor).trimmed().isEmpty())
                inf.*p.autor = p.emitente(*doc);
            if (ZIDeDFeUtil::CaracteresChave(inf.*p.chave).isEmpty())
                inf.*p.chave = doc->NumID();
            if (inf.tpEvento != TZIDeTipoEvento::teCancelamento || !inf.detEvento.nProt.trimmed().isEmpty())
                continue;
            inf.detEvento.nProt = p.protocolo(*doc).trimmed();
            if (inf.detEvento.nProt.isEmpty())
                inf.detEvento.nProt = ConsultarProtocolo(inf.*p.chave);
            if (inf.detEvento.nProt.isEmpty()) {
                // Without its protocol the cancellation cannot go: the user gets the
                // authority's reason, not a schema error about the empty field.
                QString motivo = consulta.xMotivo.trimmed();
                if (consulta.cStat > 0)
                    motivo = QString::number(consulta.cStat) + QStringLiteral(" - ") + motivo;
                LevantarErro(QStringLiteral("Não foi possível obter o protocolo de autorização ") + p.doDocumento
                             + QStringLiteral(" [") + inf.*p.chave + QStringLiteral("] para o cancelamento")
                             + (motivo.isEmpty() ? QString() : QStringLiteral(": ") + motivo));
                return false;
            }
        }
        return EnviarLoteEvento(lote);
    }

    // The send of the documents of `lista`: none or more than `maximo` go to
    // ConferirLote with `nenhum` and `excesso`; otherwise every one is signed and
    // validated, sent by `enviar` (its result the answer) and, with `imprimir`, the
    // confirmed ones printed whatever the send gave.
    template <class Lista, class Enviar, class Confirmado>
    bool EnviarDocumentos(Lista &lista, int maximo, const QString &nenhum, const QString &excesso, bool imprimir,
                          Enviar enviar, Confirmado confirmado)
    {
        if (!ConferirLote(lista.Count(), maximo, nenhum, excesso))
            return false;
        lista.Assinar();
        lista.Validar();
        const bool ok = enviar();
        if (imprimir)
            for (int i = 0; i < lista.Count(); ++i)
                if (std::invoke(confirmado, *lista.Items(i)))
                    lista.Items(i)->Imprimir();
        return ok;
    }

    // The schema name of a service name through the family's conversions: service to
    // layout (`paraLayout`, false when unknown), layout to schema, schema to name;
    // empty for an unknown service or a layout without a schema.
    template <class Layout, class Schema>
    static QString SchemaDoServico(const QString &servico, Layout (*paraLayout)(bool &, const QString &),
                                   Schema (*paraSchema)(Layout), QString (*nome)(Schema))
    {
        bool ok = false;
        const Layout layout = paraLayout(ok, servico);
        if (!ok)
            return {};
        const Schema schema = paraSchema(layout);
        return schema == Schema::schErro ? QString() : nome(schema);
    }

    // The version of a service (by its name), "4.00", as the services table has it for
    // the configured state and environment, the document's version `versaoDocumento`
    // when the table has none.
    QString VersaoDoServico(const QString &servico, double versaoDocumento)
    {
        auto &ws = Configuracoes().WebServices();
        return QString::number(ObterVersaoServico(NomeModeloDFe(), ws.UF(), ws.Ambiente(), servico, versaoDocumento),
                               'f', 2);
    }
    // The address of a service of the section `uf` for the configured environment, at
    // the document's version (lowered to the one the table has, into `versao`).
    void LocalizarServicoDaFamilia(const QString &uf, const QString &servico, double versaoDocumento, double &versao,
                                   QString &url)
    {
        versao = versaoDocumento;
        url.clear();
        LocalizarURLServico(NomeModeloDFe(), uf, Configuracoes().WebServices().Ambiente(), servico, versao, url);
    }

    // The schema of the first of `modais` (in the order they are looked for) whose
    // element stands inside the text's infModal; schErro without infModal or any.
    template <class Schema, std::size_t N>
    static Schema SchemaDoModal(const QString &xml, const TModalSchema<Schema> (&modais)[N])
    {
        const qsizetype ini = xml.indexOf(QLatin1String("<infModal"));
        const qsizetype fim = ini < 0 ? -1 : xml.indexOf(QLatin1String("</infModal>"), ini);
        if (fim < 0)
            return Schema::schErro;
        const QStringView modal = QStringView(xml).mid(ini, fim - ini);
        for (const TModalSchema<Schema> &m : modais)
            if (modal.contains(QLatin1Char('<') + QLatin1String(m.elemento) + QLatin1Char('>')))
                return m.schema;
        return Schema::schErro;
    }

    // The schema file of a service (by its name), found in the schema folder or its
    // package folders at the version given; empty when the service has no schema.
    QString ArquivoSchemaDoServico(const QString &servico, double versao)
    {
        const QString schema = NomeSchemaDoServico(servico);
        if (schema.isEmpty())
            return {};
        QString arquivo;
        LocalizarSchema(schema, versao, arquivo);
        return arquivo;
    }

    // The file of a schema name at a version: found in the schema folder or its package
    // folders, else the name it has in the schema folder ("<pasta>/<nome>_v4.00.xsd",
    // which the validator then reports missing); empty for version 0.
    QString ArquivoSchemaOuNome(const QString &nome, double versao)
    {
        if (versao == 0)
            return {};
        double encontrada = versao;
        QString arquivo;
        LocalizarSchema(nome, encontrada, arquivo);
        if (!arquivo.isEmpty())
            return arquivo;
        QString pasta = Configuracoes().Arquivos().PathSchemas();
        if (!pasta.endsWith(QLatin1Char('/')))
            pasta += QLatin1Char('/');
        return pasta + nome + QStringLiteral("_v") + QString::number(versao, 'f', 2) + QStringLiteral(".xsd");
    }

    void StatusEnviandoEmail(bool enviando) override
    {
        if constexpr (kEmail != kOcioso)
            SetStatus(enviando ? kEmail : kOcioso);
    }

private:
    // The loaded document of an event's key; the first one when the key gives no
    // characters; null when no document has it.
    template <class Lista>
    static auto *DocumentoDoEvento(Lista &documentos, const QString &chaveDada)
    {
        const QString chave = ZIDeDFeUtil::CaracteresChave(chaveDada);
        return chave.isEmpty() ? documentos.Items(0) : documentos.ItemDaChave(chave);
    }
};
