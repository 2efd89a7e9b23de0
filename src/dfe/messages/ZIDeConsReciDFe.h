#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/messages/ZIDeCabecalhoResposta.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class TGerador;
class TLeitor;

// The receipt query of an asynchronous batch ("consReci" + family suffix), written
// through the older text generator.
class TConsReciDFe
{
public:
    TConsReciDFe(const QString &Versao, const QString &AtributoNamespace, const QString &TagDFe);
    ~TConsReciDFe();
    TConsReciDFe(const TConsReciDFe &) = delete;
    TConsReciDFe &operator=(const TConsReciDFe &) = delete;

    // True when the generator recorded no alert; the text is Gerador().ArquivoFormatoXML()
    // (produced even when a value is wrong).
    bool GerarXml();
    TGerador &Gerador() const { return *m_gerador; }

    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString nRec;

    QString Versao() const { return m_versao; }
    QString AtributoNamespace() const { return m_atributoNamespace; }
    QString TagDFe() const { return m_tagDFe; }

private:
    QString m_versao;
    QString m_atributoNamespace;
    QString m_tagDFe;
    std::unique_ptr<TGerador> m_gerador;
};

// One processed document of a receipt answer: its protocol, with the authority's
// "Id" of infProt.
class TProtDFeCollectionItem : public TDadosProtocolo
{
public:
    TProtDFeCollectionItem() = default;
    TProtDFeCollectionItem(const TProtDFeCollectionItem &) = delete;
    TProtDFeCollectionItem &operator=(const TProtDFeCollectionItem &) = delete;

    QString Id;
    // The whole protocol group as it stood in the answer (the protocol's xml).
    QString &XMLprotDFe = xml;
};

class TProtDFeCollection
{
public:
    int Count() const { return int(m_itens.size()); }
    TProtDFeCollectionItem *GetItem(int indice) const { return m_itens.at(size_t(indice)).get(); }
    TProtDFeCollectionItem *New();
    void Clear() { m_itens.clear(); }

private:
    std::vector<std::unique_ptr<TProtDFeCollectionItem>> m_itens;
};

// Reads the receipt query's answer ("retConsReci" + family suffix, in a fiscal
// namespace). The caller puts the answer into Leitor().setArquivo(...); the text is
// parsed as XML (a tag in a comment or a truncated answer is never read).
// Header fields come from the answer group itself, never from a protocol inside it.
// Protocols are read only for status 104 (batch processed).
class TRetConsReciDFe : public TCabecalhoResposta
{
public:
    explicit TRetConsReciDFe(const QString &TagDFe);
    ~TRetConsReciDFe();
    TRetConsReciDFe(const TRetConsReciDFe &) = delete;
    TRetConsReciDFe &operator=(const TRetConsReciDFe &) = delete;

    // True when the answer was read; false for another root or namespace, a missing
    // or garbled cStat, malformed XML or another read failure (what was read before
    // stays). ProtDFe only grows.
    bool LerXml();

    TLeitor &Leitor() const { return *m_leitor; }

    QString nRec;
    int cMsg = 0;
    QString xMsg;
    TProtDFeCollection &ProtDFe() const { return *m_protDFe; }
    QString TagDFe() const { return m_tagDFe; }

private:
    std::unique_ptr<TLeitor> m_leitor;
    std::unique_ptr<TProtDFeCollection> m_protDFe;
    QString m_tagDFe;
};

// The fields of a receipt query and of its answer, the same in every family's batch
// result service.
class TCamposRetornoRecibo : public TCabecalhoResposta
{
public:
    QString Recibo;
    QString Protocolo;

    int cMsg = 0;
    QString xMsg;

protected:
    // The answer emptied; environment and state as given. Recibo and Protocolo stay.
    void LimparCampos(TZIDeTipoAmbiente ambiente, int uf);
    // The header of a receipt answer (the protocols stay in the reader).
    void CopiarResposta(const TRetConsReciDFe &ret);
};
