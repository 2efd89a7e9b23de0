#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

// The taxpayer registry query ("ConsCad"), in the NF-e namespace for every family.
class TConsCad
{
public:
    // One line, no declaration. The identifier is IE when set, else CNPJ when set,
    // else CPF (written even when empty). Values are XML-escaped.
    QString GerarXml() const;

    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QString Versao;
};

// One state registration found.
class TInfCadCollectionItem
{
public:
    QString IE;
    QString CNPJ;
    QString CPF;
    QString UF;
    int cSit = 0;
    int indCredNFe = 0;
    int indCredCTe = 0;
    QString xNome;
    QString xFant;
    QString xRegApur;
    int CNAE = 0;
    QDateTime dIniAtiv;
    QDateTime dUltSit;
    QDateTime dBaixa;
    QString IEUnica;
    QString IEAtual;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString CEP;
};

class TInfCadCollection
{
public:
    int Count() const { return int(m_itens.size()); }
    TInfCadCollectionItem *GetItem(int indice) const { return m_itens.at(size_t(indice)).get(); }
    TInfCadCollectionItem *New();
    void Clear() { m_itens.clear(); }

private:
    std::vector<std::unique_ptr<TInfCadCollectionItem>> m_itens;
};

// Reads the registry answer ("retConsCad"): the header of "infCons" and one item per
// "infCad". CNPJ and CPF are padded on the left with zeros to 14 and 11 digits.
class TRetConsCad
{
public:
    TRetConsCad();
    ~TRetConsCad();
    TRetConsCad(const TRetConsCad &) = delete;
    TRetConsCad &operator=(const TRetConsCad &) = delete;

    // False when XmlRetorno is empty or could not be read.
    bool LerXml();

    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QDateTime dhCons;
    int cUF = 0;
    TInfCadCollection &InfCad() const { return *m_infCad; }
    QString XmlRetorno;

private:
    std::unique_ptr<TInfCadCollection> m_infCad;
};
