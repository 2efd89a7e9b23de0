#pragma once

#include "fiscal/CalculosItemNF.h"
#include "fiscal/FormItemNF.h"

#include <QHash>
#include <QList>

#include <optional>

class QComboBox;
class QLineEdit;
class TFiscal;

// The ICMS row (NF_ITEM_ICMS) of one item, edited by the form of the item's CST
// or CSOSN. Each code shows only the fields of its ICMS group, each named after
// its tag (EditVBC, ComboBoxMODBC) and stored in the column of the same name.
//
// Load on the first activation, store on every close (TFormItemNF): the whole row
// is written, the fields the form does not show as 0. A code list left without a
// selection (a cleared group) stores the code the form loaded, never -1.
// The computations are CalculosItemNF's; the reduction of forms 20 and 900
// applies to the gross base, so pressing again gives the same result.
//
// Openers set ID_Item and, where the form uses them, Base (the item's base),
// NCM and CEST (the tax rule's key) and, in form 61, QBCMONORET.
class TFormNF_ICMS : public TFormItemNF
{
    Q_OBJECT

public:
    // One form per code: its fields by group, its buttons.
    struct Definicao;

    int Codigo() const;
    void setID_ITEM(int id) { setID_Item(id); }
    Currency Base() const { return m_base; }
    void setBase(Currency v) { m_base = v; }
    Currency QBCMONORET() const { return m_qbcmonoret; }
    void setQBCMONORET(Currency v) { m_qbcmonoret = v; }
    QString NCM() const { return m_ncm; }
    void setNCM(const QString &v) { m_ncm = v; }
    QString CEST() const { return m_cest; }
    void setCEST(const QString &v) { m_cest = v; }

    // The codes that have a form.
    static QList<int> Codigos();
    // The form of `codigo`; null for a code without one.
    static TFormNF_ICMS *Cria(int codigo, QWidget *parent = nullptr);

    // The buttons' handlers (the clear buttons are driven by the definition).
    void btnCalculaICMSClick();
    void btnCalculaFCPClick();
    void btnCalcularICMSSTRETClick();
    void btnCalcularFCPSTRetClick();
    void btnCalcularICMSEfetivoClick();
    void btnCarregarRegrasClick();

protected:
    TFormNF_ICMS(QWidget *parent, int codigo);
    void Carregar() override;
    bool Gravar() override;

private:
    struct Regra {
        Currency aliquota, reducao, adrem;
    };
    Regra carregaRegra() const;
    QLineEdit *caixa(const char *tag) const;
    QComboBox *lista(const char *tag) const;
    void limpa(const QList<const char *> &tags, const char *lista);

    const Definicao &m_def;
    Currency m_base, m_qbcmonoret;
    QString m_ncm, m_cest;
    QHash<QString, QLineEdit *> m_caixas;   // by tag
    QHash<QString, QComboBox *> m_listas;   // by tag
    QHash<QString, int> m_codigosCarregados; // by tag
    std::optional<CalculosItemNF::BaseCalculada> m_calculo;
};

// clang-format off
class TFormNF_ICMS_000 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_000(QWidget *p = nullptr) : TFormNF_ICMS(p, 0) {} };
class TFormNF_ICMS_010 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_010(QWidget *p = nullptr) : TFormNF_ICMS(p, 10) {} };
class TFormNF_ICMS_020 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_020(QWidget *p = nullptr) : TFormNF_ICMS(p, 20) {} };
class TFormNF_ICMS_030 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_030(QWidget *p = nullptr) : TFormNF_ICMS(p, 30) {} };
class TFormNF_ICMS_051 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_051(QWidget *p = nullptr) : TFormNF_ICMS(p, 51) {} };
class TFormNF_ICMS_060 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_060(QWidget *p = nullptr) : TFormNF_ICMS(p, 60) {} };
class TFormNF_ICMS_061 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_061(QWidget *p = nullptr) : TFormNF_ICMS(p, 61) {} };
class TFormNF_ICMS_070 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_070(QWidget *p = nullptr) : TFormNF_ICMS(p, 70) {} };
class TFormNF_ICMS_090 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_090(QWidget *p = nullptr) : TFormNF_ICMS(p, 90) {} };
class TFormNF_ICMS_101 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_101(QWidget *p = nullptr) : TFormNF_ICMS(p, 101) {} };
class TFormNF_ICMS_201 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_201(QWidget *p = nullptr) : TFormNF_ICMS(p, 201) {} };
class TFormNF_ICMS_202 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_202(QWidget *p = nullptr) : TFormNF_ICMS(p, 202) {} };
class TFormNF_ICMS_203 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_203(QWidget *p = nullptr) : TFormNF_ICMS(p, 203) {} };
class TFormNF_ICMS_500 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_500(QWidget *p = nullptr) : TFormNF_ICMS(p, 500) {} };
class TFormNF_ICMS_900 : public TFormNF_ICMS { Q_OBJECT public: explicit TFormNF_ICMS_900(QWidget *p = nullptr) : TFormNF_ICMS(p, 900) {} };
// clang-format on
