#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"

#include <QDateTime>
#include <QString>

class TZIDeXmlDocument;
class TZIDeXmlNode;

// What the processed-document builders of every family (TProcDFe below, the CT-e's)
// do with the texts they are given: each is read as XML, so that a tag written in a
// comment or a CDATA section is no tag and the document is the element its readers
// take.
namespace ProcessadoDFe {
// Parses `texto` into `doc`: empty when it reads and holds an element, else why not.
QString Carregar(TZIDeXmlDocument &doc, const QString &texto);
// The key of the document element: the Id of its child `inf` ("infMDFe", "infCte",
// "infNFe"; the first of that name) without `prefixo` ("MDFe", "CTe", "NFe"); empty
// without that child or its Id, or for an Id of another prefix. Another child's Id
// is never the key.
QString ChaveDoDocumento(const TZIDeXmlNode *documento, const char *inf, const QString &prefixo);
} // namespace ProcessadoDFe

// The fields of an authority's protocol of one document (infProt), as every family
// reads them; the key under the family-neutral name.
struct TCamposProtocolo {
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString verAplic;
    QString chDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
};

// The document an authorisation is claimed for: its access key (44 characters),
// the DigestValue of its signature (empty when none is known, as for a key queried
// without its document) and the environment it was built for.
struct TDocumentoDoProtocolo {
    QString chave;
    QString digest;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
};

// Whether an authorisation stands for one document, in every family alike.
namespace ProtocoloDFe {
// Whether `p` is the authority's authorisation of status `cStat` (100, or 150
// out of time) of the very document `d`: a protocol of that status, naming that
// key, carrying its number (digits only), given in the document's environment and,
// when the document's digest is known, with that digest. A protocol of another
// document, digest or environment, or without its number, authorises nothing.
bool AutorizaODocumento(const TCamposProtocolo &p, int cStat, const TDocumentoDoProtocolo &d);
// Whether `p` is the authority's authorisation (100, 150) of another document under
// the key of `d`: a protocol of that status naming that key, with its number, in the
// document's environment, whose digest is known and is not the digest of `d` (known
// too). The authority holds another build of the key: the stored document will never
// be authorised, and no later query changes that.
bool AutorizaOutroDocumento(const TCamposProtocolo &p, int cStat, const TDocumentoDoProtocolo &d);
// The reason stored for an answer of status `cStat` (100, 150) whose protocol is
// not the document's: "Status 100 sem protocolo correspondente; consultar a chave".
QString MotivoSemProtocolo(int cStat);
// The reason stored on a document whose request left for the authority and brought
// back no answer (the connection dropped, the time ran out, an answer that could not
// be read): "Falha na Transmissão: sem resposta da SEFAZ, que pode ter recebido o
// documento; consultar a chave", followed by " - " and the cause when one is given.
// A send also stores it right before its request leaves, so that a program stopped
// on the way leaves it too.
QString MotivoSemResposta(const QString &causa = QString());
// Whether a document stored with status `cStat` and reason `xMotivo` went to the
// authority and came back without a decision on it, so that the authority may hold
// it: MotivoSemResposta, an authorisation refused for its protocol (MotivoSemProtocolo
// of 100 or 150), a duplicate (204), or a batch answer that took the document without
// deciding on it (103 to 106). Such a document is never built again, replaced or
// deleted before its key is queried.
bool AguardaConsulta(int cStat, const QString &xMotivo);
// A query's answer telling that the authority does not know the key (217): the
// document never reached it.
bool ChaveDesconhecida(int cStat);
// What the operator reads when the query of the key of such a document brought no
// decision on it (`resposta`: "656 - Consumo Indevido", or why no answer came):
// "Este documento foi enviado à SEFAZ e a resposta não chegou: ele pode já estar
// autorizado.\nA consulta da chave <chave> não trouxe uma decisão sobre ele
// (<resposta>).\n" followed by `naoFeito` ("Nada foi gerado, enviado nem gravado")
// and ": tente de novo em instantes."
QString TextoSemDecisaoDaChave(const QString &chave, const QString &resposta, const QString &naoFeito);
// What the operator reads when the query of the key of a stored document answered the
// authorisation of another document under it (AutorizaOutroDocumento), protocol `nProt`
// received at `dhRecbto`: "A SEFAZ autorizou sob a chave <chave> um documento que não
// é o guardado aqui (protocolo <nProt>, de <dd/mm/aaaa hh:mm:ss>).\n" followed, when the
// stored document awaits that query (`aguardaConsulta`: AguardaConsulta of its row,
// which is never built again, replaced or deleted while the query decides nothing), by
// "Por isso o documento guardado não é enviado, gerado de novo nem excluído, e nada do
// que está gravado foi alterado.", else by "Nada do que está gravado foi alterado."
// No later query changes the authority's answer.
QString TextoAutorizacaoDeOutroDocumento(const QString &chave, const QString &nProt, const QDateTime &dhRecbto,
                                         bool aguardaConsulta);
} // namespace ProtocoloDFe

// The processed form of an authorised document: an envelope element (such as
// "mdfeProc") holding the signed document followed by the authority's protocol
// ("protMDFe"). Built from XmlDFe and XmlProt, or first prepared from the document
// file plus an answer file or the protocol fields. Also the holder of a protocol's
// fields for the answer readers.
//
// Both texts are read as XML: the document is the first element TagDFe in the
// family's namespace (the one AtributoNamespace declares), bare or inside an
// envelope, written out with the namespaces it uses; the protocol is the element
// "prot" + TagDFe, in no namespace or the family's, kept as given. The key of a document file is
// the Id of its "inf" + TagDFe child (infCte for the CT-e), and an answer's
// protocol is taken only when it names that key.
class TProcDFe : public TCamposProtocolo
{
public:
    // AtributoNamespace is the whole attribute text: xmlns="...".
    TProcDFe(const QString &Versao, const QString &AtributoNamespace, const QString &TagProc, const QString &TagDFe);

    // The envelope, or an empty text when it cannot be made (MotivoRecusa says
    // why). Raises EZIDeDFeException "Arquivo não encontrado" for a missing
    // document or answer file and "Numero da chave da DFe:Nenhum valor informado"
    // when the document file holds no document of the family with its key.
    QString GerarXml();
    // Why the last GerarXml gave an empty text, in Portuguese; empty after one that
    // gave the envelope.
    const QString &MotivoRecusa() const { return m_motivo; }

    QString Versao;
    QString AtributoNamespace;
    QString TagProc;
    QString TagDFe;
    QString PathDFe;
    QString PathRetConsSitDFe;
    QString PathRetConsReciDFe;

    QString XmlDFe;
    QString XmlProt;

private:
    QString Namespace() const;
    // "infMDFe", "infNFe"; the CT-e writes its own "infCte".
    QString TagInf() const;
    // "MDF-e", "NF-e", "CT-e": the family in the reasons.
    QString Sigla() const;
    // The reasons of an answer holding no protocol of this document, and of its
    // protocol without a number.
    QString MotivoSemProtocolo() const;
    QString MotivoSemNumero() const;
    QString ProtocoloDaSituacao(const QString &caminho);
    QString ProtocoloDoRecibo(const QString &caminho);
    QString ProtocoloDosCampos() const;

    QString m_motivo;
};
