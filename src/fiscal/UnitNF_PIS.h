#pragma once

#include "fiscal/CalculosItemNF.h"
#include "fiscal/FormItemNF.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TFiscal;
class TProduto;

// What tells the PIS form from the COFINS form: names, captions, the row's
// load and store and the fields of the service object and of the tax rule.
struct TDefinicaoPISCOFINS {
    const char *nome;          // object name of the form
    const char *titulo;
    const char *caixaAliquota, *legendaAliquota;
    const char *caixaValor;
    const char *marca, *legendaMarca;
    const char *dicaRegra;
    void (TFiscal::*carregar)();
    void (TFiscal::*salvar)(); // a CST below 0 deletes the row
    int TFiscal::*cst;
    Currency TFiscal::*aliquota;
    Currency TFiscal::*valor;
    int TFiscal::*somaST;
    int (TProduto::*cstRegra)() const;
    Currency (TProduto::*aliquotaRegra)() const;

    static const TDefinicaoPISCOFINS PIS;
    static const TDefinicaoPISCOFINS COFINS;
};

// The PIS (NF_ITEM_PIS) or COFINS (NF_ITEM_COFINS) row of one item: CST, base,
// rate, rate per unit, quantity, value and the "ST in the total" flag. The rule
// button proposes the tax rule of the item's NCM and CEST and computes the value
// (CalculosItemNF::CalculaPISCOFINS); Limpar clears the form, and a cleared form
// deletes the row when it closes. Typing changes no other box.
//
// Openers set ID_Item, Base (the item's taxable value), NCM and CEST.
class TFormNF_PISCOFINS : public TFormItemNF
{
    Q_OBJECT

public:
    Currency Base() const { return m_base; }
    void setBase(Currency v) { m_base = v; }
    QString NCM() const { return m_ncm; }
    void setNCM(const QString &v) { m_ncm = v; }
    QString CEST() const { return m_cest; }
    void setCEST(const QString &v) { m_cest = v; }

    void btnCarregarRegrasClick();
    void btnLimparClick();

protected:
    TFormNF_PISCOFINS(QWidget *parent, const TDefinicaoPISCOFINS &definicao);
    void Carregar() override;
    bool Gravar() override;

private:
    const TDefinicaoPISCOFINS &m_def;
    Currency m_base;
    QString m_ncm, m_cest;
    std::optional<CalculosItemNF::BaseCalculada> m_calculo;
    QComboBox *ComboBoxCST;
    QLineEdit *EditVBC, *EditAliquota, *EditVALIQPROD, *EditQBCPROD, *EditValor;
    QCheckBox *CheckBoxINDSOMA;
};

class TFormNF_PIS : public TFormNF_PISCOFINS
{
    Q_OBJECT

public:
    explicit TFormNF_PIS(QWidget *parent = nullptr) : TFormNF_PISCOFINS(parent, TDefinicaoPISCOFINS::PIS) {}
};

class TFormNF_COFINS : public TFormNF_PISCOFINS
{
    Q_OBJECT

public:
    explicit TFormNF_COFINS(QWidget *parent = nullptr) : TFormNF_PISCOFINS(parent, TDefinicaoPISCOFINS::COFINS) {}
};
