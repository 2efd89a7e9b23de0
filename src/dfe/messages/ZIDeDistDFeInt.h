#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "platform/core/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class TZIDeDFe;

// The national distribution request ("distDFeInt"), in one of three forms: the
// documents after the last NSU held (ultNSU), the one document of an NSU, or the one
// document of an access key. The family is fixed by the constructor:
//   NF-e  "nfeDadosMsg", "consChNFe", "chNFe", true
//   CT-e  "cteDadosMsg", "consChCTe", "chCTe", true
//   MDF-e "", "consChMDFe", "chMDFe", false
class TDistDFeInt
{
public:
    TDistDFeInt(const QString &Versao, const QString &AtributoNamespace, const QString &TagDadosMsg,
                const QString &TagconsChDFe, const QString &TagchDFe, bool GerarcUFAutor);

    // One line, no declaration. NSU wins over chDFe, which wins over ultNSU. CNPJCPF is
    // reduced to letters and digits and padded (11 digits or fewer: a CPF; otherwise a
    // CNPJ of 14) and keeps that value.
    QString GerarXml();

    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;
    QString chDFe;

private:
    QString m_versao;
    QString m_atributoNamespace;
    QString m_tagDadosMsg;
    QString m_tagconsChDFe;
    QString m_tagchDFe;
    bool m_gerarcUFAutor;
};

// The inputs of a distribution service, the same in every family's service.
class TCamposDistribuicaoDFe
{
public:
    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;

protected:
    // The request of `pedido`'s family with these inputs and the trimmed key.
    QString GerarPedido(TDistDFeInt &pedido, TZIDeTipoAmbiente ambiente, const QString &chave) const;
};

// Summary of a document, or the key data of a processed document.
class TresDFe
{
public:
    QString chDFe;
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QDateTime dhEmi;
    TTipoNFe tpNF = TTipoNFe::tnEntrada;
    Currency vNF;
    QString digVal;
    QDateTime dhRecbto;
    QString nProt;
    TSituacaoDFe cSitDFe = TSituacaoDFe::snAutorizado;
};

// Summary of an event.
class TresEvento
{
public:
    int cOrgao = 0;
    QString CNPJCPF;
    QString chDFe;
    QDateTime dhEvento;
    TZIDeTipoEvento tpEvento = TZIDeTipoEvento::teNaoMapeado;
    uint8_t nSeqEvento = 0;
    QString xEvento;
    QDateTime dhRecbto;
    QString nProt;
};

class TDetEventoCTe
{
public:
    QString chCTe;
    TModal modal = TModal::mdRodoviario;
    QDateTime dhEmi;
    QString nProt;
    QDateTime dhRecbto;
};

class TDetEventoEmit
{
public:
    QString CNPJ;
    QString IE;
    QString xNome;
};

class TitensAverbadosCollectionItem
{
public:
    QDateTime dhEmbarque;
    QDateTime dhAverbacao;
    QString nDue;
    int nItem = 0;
    int nItemDue = 0;
    Currency qItem;
    int motAlteracao = 0;
};

class TitensAverbadosCollection
{
public:
    int Count() const { return int(m_itens.size()); }
    TitensAverbadosCollectionItem *GetItem(int indice) const { return m_itens.at(size_t(indice)).get(); }
    TitensAverbadosCollectionItem *New();
    void Clear() { m_itens.clear(); }

private:
    std::vector<std::unique_ptr<TitensAverbadosCollectionItem>> m_itens;
};

class TprocEvento_DetEvento
{
public:
    QString versao;
    QString descEvento;
    QString nProt;
    QString xJust;
    QString xCorrecao;
    int tpAutor = 0;
    QString verAplic;
    TDetEventoCTe CTe;
    TDetEventoEmit emit;
    TitensAverbadosCollection itensAverbados;
};

class TprocEvento_RetInfEvento
{
public:
    QString Id;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chDFe;
    TZIDeTipoEvento tpEvento = TZIDeTipoEvento::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QDateTime dhRegEvento;
    QString nProt;
};

// A processed event: the event and its registration.
class TprocEvento
{
public:
    QString Id;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString CNPJ;
    QString chDFe;
    QDateTime dhEvento;
    TZIDeTipoEvento tpEvento = TZIDeTipoEvento::teNaoMapeado;
    int nSeqEvento = 0;
    QString verEvento;
    TprocEvento_DetEvento detEvento;
    TprocEvento_RetInfEvento RetInfevento;
};

// One distributed document.
class TdocZipCollectionItem
{
public:
    QString NSU;
    TSchemaDFe schema = TSchemaDFe::schresNFe;
    // The element's text as received (Base64 of the gzip-compressed document).
    QString ConteudoZip;
    TresDFe resDFe;
    TresEvento resEvento;
    TprocEvento procEvento;
    // The decompressed document, beginning with a UTF-8 XML declaration.
    QString XML;
    // Folder and file under which the component stores XML; empty when the document
    // has no name of its own (its key is not 44 digits, or its schema has no name).
    QString NomeArq;
};

class TdocZipCollection
{
public:
    int Count() const { return int(m_itens.size()); }
    TdocZipCollectionItem *GetItem(int indice) const { return m_itens.at(size_t(indice)).get(); }
    TdocZipCollectionItem *New();
    void Clear() { m_itens.clear(); }

private:
    std::vector<std::unique_ptr<TdocZipCollectionItem>> m_itens;
};

// Reads the distribution answer ("retDistDFeInt"): status, last and highest NSU and
// the batch of "docZip" elements, each decoded (Base64, then gzip), read by its
// schema and given the folder and file name from the owner's file settings.
class TRetDistDFeInt
{
public:
    // Owner may be null: the items then get no folder.
    TRetDistDFeInt(TZIDeDFe *Owner, const QString &TagDFe);
    ~TRetDistDFeInt();
    TRetDistDFeInt(const TRetDistDFeInt &) = delete;
    TRetDistDFeInt &operator=(const TRetDistDFeInt &) = delete;

    // False when XmlRetorno is empty or anything fails to read (bad XML, an unknown
    // schema, content that does not decode); items made before a failure stay.
    bool LerXml();

    TZIDeDFe *Owner() const { return m_owner; }
    QString TagDFe() const { return m_tagDFe; }

    // The summary logged after a distribution query, the same in every family.
    QString MsgLog() const;
    // The error text of a distribution query that got no answer.
    static QString MsgErro();

    QString versao;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QDateTime dhResp;
    QString ultNSU;
    QString maxNSU;
    TdocZipCollection &docZip() const { return *m_docZip; }
    QString XML;
    QString XmlRetorno;

private:
    void LerResumoDFe(const class TZIDeXmlNode *raiz, TdocZipCollectionItem &item);
    void LerResumoEvento(const TZIDeXmlNode *raiz, TdocZipCollectionItem &item);
    void LerProcDFe(const TZIDeXmlNode *raiz, TdocZipCollectionItem &item);
    void LerProcEvento(const TZIDeXmlNode *raiz, TdocZipCollectionItem &item);
    QString NomeArquivo(const TdocZipCollectionItem &item) const;
    QString Pasta(const TdocZipCollectionItem &item) const;
    TZIDeTipoEvento TipoEvento(const QString &codigo) const;

    TZIDeDFe *m_owner;
    QString m_tagDFe;
    std::unique_ptr<TdocZipCollection> m_docZip;
};

// Base64 text of gzip data to the decompressed bytes; raises ZAZOdAzududiza when the
// text is not Base64, the data is not gzip, or it inflates to more than `limite` bytes.
QByteArray DescompactarDocZip(const QString &conteudo, qsizetype limite = TamanhoMaximoDocZip);
