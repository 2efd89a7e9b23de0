#pragma once

#include <QString>

// The 44-character access key of an electronic fiscal document: built from its
// parts with its modulo-11 check digit, or split back into them. The CNPJ part
// may be alphanumeric (capital letters in its first twelve positions).
//
// A part setter stores the text only when it has the part's exact length. A
// stored check digit is kept even when another part changes later: use a fresh
// object for each key.
class TChaveNF
{
public:
    QString CUF() const { return m_cuf; }
    QString AnoMes() const { return m_anoMes; }
    QString CNPJ() const { return m_cnpj; }
    QString Modelo() const { return m_modelo; }
    QString Serie() const { return m_serie; }
    QString Numero() const { return m_numero; }
    QString FormaEmissao() const { return m_formaEmissao; }
    QString Codigo() const { return m_codigo; }
    // The stored digit; computed and stored when there is none and the body has
    // 43 characters. A body outside the key's layout (a letter anywhere but in
    // the CNPJ's first twelve positions, any other character) throws
    // std::invalid_argument.
    QString Digito();
    // Builds the key; shows the missing parts with the warning dialog and gives
    // "" when the key does not pass the access-key check.
    QString Chave();
    QString Mensagem() const { return m_mensagem; }
    // 1 for model 55, 2 for 57, 3 for any other number; a model that is not a
    // number warns "Modelo invalido!" and gives 0.
    int Tipo() const;

    void setCUF(const QString &v) { guarda(m_cuf, v, 2); }
    void setAnoMes(const QString &v) { guarda(m_anoMes, v, 4); }
    void setCNPJ(const QString &v) { guarda(m_cnpj, v, 14); }
    void setModelo(const QString &v) { guarda(m_modelo, v, 2); }
    void setSerie(const QString &v) { guarda(m_serie, v, 3); }
    void setNumero(const QString &v) { guarda(m_numero, v, 9); }
    void setFormaEmissao(const QString &v) { guarda(m_formaEmissao, v, 1); }
    void setCodigo(const QString &v) { guarda(m_codigo, v, 8); }
    void setDigito(const QString &v) { guarda(m_digito, v, 1); }
    // Only a 44-character text is taken: it is split into the nine parts.
    void setChave(const QString &v);

    // The check digit of a 43-character body, each character valued as its
    // ASCII code minus 48 (0 when the remainder is 0 or 1).
    static int calculaDigito(const QString &corpo);

private:
    static void guarda(QString &campo, const QString &valor, int tamanho)
    {
        if (valor.size() == tamanho)
            campo = valor;
    }

    QString m_cuf, m_anoMes, m_cnpj, m_modelo, m_serie, m_numero, m_formaEmissao, m_codigo, m_digito;
    QString m_chave;
    QString m_mensagem;
};
