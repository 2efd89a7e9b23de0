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

// The inputs and answer fields of a registry query service, the same in every
// family's service.
class TCamposConsultaCadastro
{
public:
    TCamposConsultaCadastro();
    ~TCamposConsultaCadastro();
    TCamposConsultaCadastro(const TCamposConsultaCadastro &) = delete;
    TCamposConsultaCadastro &operator=(const TCamposConsultaCadastro &) = delete;

    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    int cUF = 0;
    QDateTime dhCons;
    TRetConsCad &RetConsCad() const { return *m_ret; }

protected:
    // The answer emptied and a new reader; the state as given. The inputs stay.
    void LimparCampos(int uf);
    // The request (IE, else CNPJ, else CPF) for the state in capitals; with
    // `involucroMT` and Mato Grosso asked, wrapped once more in a plain nfeDadosMsg.
    QString GerarPedido(const QString &versaoServico, bool involucroMT) const;
    // A new reader reads the answer and the fields take its values; false (the fields
    // untouched) when it cannot be read.
    bool LerResposta(const QString &retWS);
    bool CadastroEncontrado() const { return cStat == 111 || cStat == 112; }
    // The lines logged after a call.
    QString MsgLogCadastro() const;

private:
    std::unique_ptr<TRetConsCad> m_ret;
};
