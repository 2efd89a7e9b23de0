#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"
#include "nfe/model/ZIDeConversaoNFe.h"

#include <QString>

#include <memory>
#include <vector>

// The NFC-e security-code administration request ("admCscNFCe"): consult the active
// codes, ask for a new one or revoke one. The codes travel as data only.
class TAdmCSCNFCe
{
public:
    // One line, no declaration; the revoked code's group only for iocRevogar.
    // Texts are XML-escaped.
    QString GerarXml() const;

    QString Versao;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    TIndOperacaoCSC indOp = TIndOperacaoCSC::iocConsultar;
    QString raizCNPJ;
    int idCsc = 0;
    QString codigoCsc;
};

class TRetdadosCscCollectionItem
{
public:
    int idCsc = 0;
    QString CSC;
};

class TRetdadosCscCollection
{
public:
    int Count() const { return int(m_itens.size()); }
    TRetdadosCscCollectionItem *GetItem(int indice) const { return m_itens.at(size_t(indice)).get(); }
    TRetdadosCscCollectionItem *New();
    void Clear() { m_itens.clear(); }

private:
    std::vector<std::unique_ptr<TRetdadosCscCollectionItem>> m_itens;
};

// Reads the answer "retAdmCscNFCe"; the code list is rebuilt on every read.
class TRetAdmCSCNFCe
{
public:
    TRetAdmCSCNFCe();
    ~TRetAdmCSCNFCe();
    TRetAdmCSCNFCe(const TRetAdmCSCNFCe &) = delete;
    TRetAdmCSCNFCe &operator=(const TRetAdmCSCNFCe &) = delete;

    // False when XmlRetorno is empty or could not be read.
    bool LerXml();

    QString versao;
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    TIndOperacaoCSC indOp = TIndOperacaoCSC::iocConsultar;
    int cStat = 0;
    QString xMotivo;
    TRetdadosCscCollection &dadosCsc() const { return *m_dadosCsc; }
    QString XmlRetorno;

private:
    std::unique_ptr<TRetdadosCscCollection> m_dadosCsc;
};
