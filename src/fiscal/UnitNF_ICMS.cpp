/*
 * Shows, calculates and saves the ICMS values of one note item, with a single form class driven by
 * tables. kCampos ties each tag to a TFiscal member, and definicoes() says which tags, groups,
 * buttons and captions the form of a code has. The constructor turns that into widgets kept by tag
 * in m_caixas and m_listas; Carregar and Gravar walk those maps, while the click handlers fetch
 * boxes by tag, compute through CalculosItemNF and write the results back to the boxes. Carregar
 * has to run before Gravar, because a list without a selection is saved with the code Carregar
 * remembered.
 */
#include "fiscal/UnitNF_ICMS.h"

#include "app/KitTela.h"
#include "fiscal/libFiscal.h"
#include "masterdata/libProdutos.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

// Every field of the NF-e ICMS group: its tag, the service object's field of the
// same name in capitals and its description.
struct CampoICMS {
    const char *tag;
    // Each row sets one of the two member pointers and leaves the other null. A non-null codigo
    // makes the constructor build a list, otherwise an edit; Carregar and Gravar then dereference
    // the matching pointer without testing it.
    Currency TFiscal::*valor;
    int TFiscal::*codigo;
    const char *descricao;
};

// The order here has no effect, since campo() searches by tag and the layout follows the
// definitions. A tag needs its row here before a group can use it.
const CampoICMS kCampos[] = {
    {"modBC", nullptr, &TFiscal::MODBC, "Modalidade de determinação da BC do ICMS"},
    {"modBCST", nullptr, &TFiscal::MODBCST, "Modalidade de determinação da BC do ICMS ST"},
    {"motDesICMS", nullptr, &TFiscal::MOTDESICMS, "Motivo da desoneração do ICMS"},
    {"motDesICMSST", nullptr, &TFiscal::MOTDESICMSST, "Motivo da desoneração do ICMS-ST"},
    {"vBC", &TFiscal::VBC, nullptr, "Valor da BC do ICMS"},
    {"pICMS", &TFiscal::PICMS, nullptr, "Alíquota do ICMS"},
    {"vICMS", &TFiscal::VICMS, nullptr, "Valor do ICMS"},
    {"pRedBC", &TFiscal::PREDBC, nullptr, "Percentual de redução da BC"},
    {"pDif", &TFiscal::PDIF, nullptr, "Percentual do diferemento"},
    {"vICMSDif", &TFiscal::VICMSDIF, nullptr, "Valor do ICMS da diferido"},
    {"vICMSOp", &TFiscal::VICMSOP, nullptr, "Valor do ICMS da Operação"},
    {"vBCFCP", &TFiscal::VBCFCP, nullptr, "Valor da Base de cálculo do FCP"},
    {"pFCP", &TFiscal::PFCP, nullptr, "Percentual de ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"vFCP", &TFiscal::VFCP, nullptr, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"pFCPDif", &TFiscal::PFCPDIF, nullptr,
     "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"vFCPDif", &TFiscal::VFCPDIF, nullptr, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido"},
    {"vFCPEfet", &TFiscal::VFCPEFET, nullptr, "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"pRedBCST", &TFiscal::PREDBCST, nullptr, "Percentual de redução da BC ICMS ST"},
    {"vBCST", &TFiscal::VBCST, nullptr, "Valor da BC do ICMS ST"},
    {"pICMSST", &TFiscal::PICMSST, nullptr, "Alíquota do ICMS ST"},
    {"vICMSST", &TFiscal::VICMSST, nullptr, "Valor do ICMS ST"},
    {"pMVAST", &TFiscal::PMVAST, nullptr, "Percentual da Margem de Valor Adicionado ICMS ST"},
    {"vBCFCPST", &TFiscal::VBCFCPST, nullptr, "Valor da Base de cálculo do FCP"},
    {"pFCPST", &TFiscal::PFCPST, nullptr, "Percentual de FCP retido por substituição tributária"},
    {"vFCPST", &TFiscal::VFCPST, nullptr, "Valor do FCP retido por substituição tributária"},
    {"vICMSDeson", &TFiscal::VICMSDESON, nullptr, "Valor do ICMS desonerado"},
    {"vICMSSTDeson", &TFiscal::VICMSSTDESON, nullptr, "Valor do ICMS-ST desonerado"},
    {"vBCSTRet", &TFiscal::VBCSTRET, nullptr, "Valor da BC do ICMS ST retido anteriormente"},
    {"pST", &TFiscal::PST, nullptr, "Aliquota suportada pelo consumidor final"},
    {"vICMSSubstituto", &TFiscal::VICMSSUBSTITUTO, nullptr,
     "Valor do ICMS Próprio do Substituto cobrado em operação anterior"},
    {"vICMSSTRet", &TFiscal::VICMSSTRET, nullptr, "Valor do ICMS ST retido anteriormente"},
    {"vBCFCPSTRet", &TFiscal::VBCFCPSTRET, nullptr, "Valor da Base de cálculo do FCP retido anteriormente por ST"},
    {"pFCPSTRet", &TFiscal::PFCPSTRET, nullptr, "Percentual de FCP retido anteriormente por substituição tributária"},
    {"vFCPSTRet", &TFiscal::VFCPSTRET, nullptr, "Valor do FCP retido por substituição tributária"},
    {"pRedBCEfet", &TFiscal::PREDBCEFET, nullptr, "Percentual de redução da base de cálculo efetiva"},
    {"vBCEfet", &TFiscal::VBCEFET, nullptr, "Valor da base de cálculo efetiva"},
    {"pICMSEfet", &TFiscal::PICMSEFET, nullptr, "Alíquota do ICMS efetiva"},
    {"vICMSEfet", &TFiscal::VICMSEFET, nullptr, "Valor do ICMS efetivo"},
    {"adRemICMSRet", &TFiscal::ADREMICMSRET, nullptr,
     "Alíquota ad rem do imposto retido anteriormente ( Alíquota de acordo com o código ANP)"},
    {"qBCMonoRet", &TFiscal::QBCMONORET, nullptr,
     "Quantidade tributada retida anteriormente (qtd em kilos ou litros)"},
    {"vICMSMonoRet", &TFiscal::VICMSMONORET, nullptr, "Valor do ICMS retido anteriormente"},
    {"pCredSN", &TFiscal::PCREDSN, nullptr, "Alíquota aplicável de cálculo do crédito (Simples Nacional)"},
    {"vCredICMSSN", &TFiscal::VCREDICMSSN, nullptr,
     "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)"},
};

// The comparison is case-sensitive. A misspelt tag in a group throws while the form is being
// built, instead of silently leaving a box out.
const CampoICMS &campo(const QString &tag)
{
    for (const CampoICMS &c : kCampos)
        if (tag == QLatin1String(c.tag))
            return c;
    throw std::logic_error("campo ICMS desconhecido: " + tag.toStdString());
}

// The caption a field gets unless its form names another.
QString legendaPadrao(const QString &tag)
{
    static const QStringList bases{S("vBC"), S("vBCFCP"), S("vBCST"), S("vBCFCPST"), S("vBCSTRet"), S("vBCFCPSTRet"),
                                   S("vBCEfet")};
    static const QStringList aliquotas{S("pICMS"), S("pFCP"), S("pFCPDif"), S("pICMSST"), S("pFCPST"),
                                       S("pST"), S("pFCPSTRet"), S("pICMSEfet"), S("pCredSN"), S("adRemICMSRet")};
    if (bases.contains(tag))
        return S("Base");
    if (aliquotas.contains(tag))
        return S("Alíquota %");
    if (tag == QLatin1String("pRedBC") || tag == QLatin1String("pRedBCST") || tag == QLatin1String("pRedBCEfet"))
        return S("Redução de Base %");
    if (tag == QLatin1String("pMVAST"))
        return S("Margem Valor Adic. %");
    if (tag == QLatin1String("modBC") || tag == QLatin1String("modBCST"))
        return S("Mod Base Calc");
    if (tag.startsWith(QLatin1String("motDes")))
        return S("Motivo");
    // This catches whatever matched nothing above, including tags that are not amounts, such as
    // pDif and qBCMonoRet. That is why the definitions using those two give them captions of their
    // own.
    return S("Valor");
}

// The tag goes into the name in capitals: "Edit" with vBC gives EditVBC, and "ComboBox" with modBC
// gives ComboBoxMODBC.
QString nomeControle(const char *prefixo, const QString &tag) { return S(prefixo) + tag.toUpper(); }

// The columns of a group's grid.
constexpr int kColunas = 4;

} // namespace

// Describes one form completely as data. Tags tie the parts together: a tag in a button, caption
// or hint refers to a field that one of the groups places on the form.
struct TFormNF_ICMS::Definicao {
    struct Grupo {
        const char *titulo; // null: the fields stand without a frame
        QList<const char *> tags;
    };
    struct Botao {
        const char *nome, *dica;
        // Counted from 0 in the order of grupos. The constructor uses it to pick the button row,
        // and an index past the last group would give it a null row.
        int grupo;                       // the group it sits in
        void (TFormNF_ICMS::*acao)();    // null: a clear button
        QList<const char *> limpa;       // the fields it clears; empty: every edit
        const char *lista = nullptr;     // the code list it leaves without a selection
    };
    // CST codes (0 to 90) and CSOSN codes (101 and up) share this number without overlapping, so
    // one int identifies the form.
    int codigo;
    const char *nome, *titulo;
    QList<Grupo> grupos;
    QList<Botao> botoes;
    QList<std::pair<const char *, const char *>> legendas; // tag, caption
    QList<std::pair<const char *, const char *>> dicas;    // tag, whole hint
};

namespace {

using D = TFormNF_ICMS::Definicao;
using F = TFormNF_ICMS;

const char *const kRegra = "Carregar ICMS da regra cadastrada";
const char *const kLimpa = "Limpa Campos";

// The order is the order on screen. In a grid of four columns the first four boxes fill row 0,
// pMVAST starts row 1, and modBCST takes columns 1 and 2 beside it.
const QList<const char *> kST{"pRedBCST", "vBCST", "pICMSST", "vICMSST", "pMVAST", "modBCST"};
const QList<const char *> kFCPST{"vBCFCPST", "pFCPST", "vFCPST"};
// The same fields as kST without modBCST: limpa() looks these tags up among the edits, where a
// list tag would give a null pointer. The list is reset through Botao::lista instead.
// kLimpaICMSReducao leaves modBC out of kICMS for the same reason.
const QList<const char *> kLimpaST{"vBCST", "pRedBCST", "pMVAST", "pICMSST", "vICMSST"};
const QList<const char *> kICMS{"modBC", "pRedBC", "vBC", "pICMS", "vICMS"};
const QList<const char *> kLimpaICMSReducao{"vBC", "pRedBC", "pICMS", "vICMS"};

const QList<D> &definicoes()
{
    // Each row gives code, object name, title, groups, buttons, captions and hints, in that order.
    // The clear buttons of 201, 202, 203 and 500 name no tags, so they reset the edits of every
    // group although they sit in one. Forms 30, 70 and 90 have no buttons and are filled in by
    // hand.
    static const QList<D> d{
        {0, "FormNF_ICMS_000", "ICMS 00",
         {{"ICMS", {"modBC", "vBC", "pICMS", "vICMS"}}, {"FCP", {"pFCP", "vFCP"}}},
         {{"btnCalculaICMS", kRegra, 0, &F::btnCalculaICMSClick, {}},
          {"btnLimpaICMS", kLimpa, 0, nullptr, {"vBC", "pICMS", "vICMS"}, "modBC"},
          {"btnCalculaFCP", kRegra, 1, &F::btnCalculaFCPClick, {}},
          {"btnLimpaFCP", kLimpa, 1, nullptr, {"pFCP", "vFCP"}}},
         {},
         {}},
        {10, "FormNF_ICMS_010", "ICMS 10",
         {{"ICMS", {"modBC", "vBC", "pICMS", "vICMS"}},
          {"FCP", {"vBCFCP", "pFCP", "vFCP"}},
          {"ICMS ST", kST},
          {"ICMS FCP ST", kFCPST},
          {"ICMS ST Desonerado", {"vICMSSTDeson", "motDesICMSST"}}},
         {{"btnLimpaICMS", kLimpa, 0, nullptr, {"vBC", "pICMS", "vICMS"}, "modBC"},
          {"btnLimpaFCP", kLimpa, 1, nullptr, {"vBCFCP", "pFCP", "vFCP"}},
          {"btnLimparICMSST", "Limpa ICMS ST", 2, nullptr, kLimpaST, "modBCST"},
          {"btnLimparFCP", "Limpa FCP ST", 3, nullptr, kFCPST}},
         {{"modBC", "Modo Base Cálculo"}, {"modBCST", "Modo Base Cálculo"}},
         {}},
        {20, "FormNF_ICMS_020", "ICMS 20",
         {{"ICMS", kICMS}, {"FCP", {"vBCFCP", "pFCP", "vFCP"}}},
         {{"btnCalcularICMS", kRegra, 0, &F::btnCalculaICMSClick, {}},
          {"btnLimpaICMS", kLimpa, 0, nullptr, kLimpaICMSReducao, "modBC"},
          {"btnCalcularFCP", kRegra, 1, &F::btnCalculaFCPClick, {}},
          {"btnLimpaFCP", kLimpa, 1, nullptr, {"vBCFCP", "pFCP", "vFCP"}}},
         {},
         {}},
        {30, "FormNF_ICMS_030", "ICMS 30",
         {{"ICMS ST", kST}, {"ICMS FCP ST", kFCPST}, {"ICMS Desonerado", {"vICMSDeson", "motDesICMS"}}},
         {},
         {},
         {}},
        {51, "FormNF_ICMS_051", "ICMS 51",
         {{"ICMS", {"modBC", "pRedBC", "vBC", "pICMS", "vICMS", "pDif", "vICMSDif", "vICMSOp"}},
          {"FCP", {"vBCFCP", "pFCP", "vFCP"}},
          {"FCP Diferido", {"pFCPDif", "vFCPDif", "vFCPEfet"}}},
         {{"btnCalculaICMS", kRegra, 0, &F::btnCalculaICMSClick, {}},
          {"btnLimparICMS", kLimpa, 0, nullptr, {"vBC", "pRedBC", "pICMS", "vICMS", "vICMSOp", "pDif", "vICMSDif"},
           "modBC"},
          {"btnCalculaFCP", kRegra, 1, &F::btnCalculaFCPClick, {}},
          {"btnLimparFCP", kLimpa, 1, nullptr, {"vBCFCP", "pFCP", "vFCP"}},
          {"btnLimparFCPDIF", kLimpa, 2, nullptr, {"pFCPDif", "vFCPDif", "vFCPEfet"}}},
         {{"pDif", "Diferimento %"}, {"vICMSDif", "Valor Direfimento"}, {"vICMSOp", "Valor Operação"},
          {"vFCPEfet", "Valor Efetivo"}},
         {{"pICMS", "pICMS - Alíquota do imposto"}}},
        {60, "FormNF_ICMS_060", "ICMS 60",
         {{"ICMS ST Retido", {"vBCSTRet", "pST", "vICMSSubstituto", "vICMSSTRet"}},
          {"ICMS FCP ST Retido", {"vBCFCPSTRet", "pFCPSTRet", "vFCPSTRet"}},
          {"ICMS Efetivo", {"pRedBCEfet", "vBCEfet", "pICMSEfet", "vICMSEfet"}}},
         {{"btnCalcularICMSSTRET", "Calcular ICMS ST Retido", 0, &F::btnCalcularICMSSTRETClick, {}},
          {"btnLimparICMSSTRet", "Limpa ICMS ST Retido", 0, nullptr, {"vBCSTRet", "pST", "vICMSSubstituto", "vICMSSTRet"}},
          {"btnCalcularFCPSTRet", "Calcular Fundo Combate à Pobresa ST", 1, &F::btnCalcularFCPSTRetClick, {}},
          {"btnLimparFCPSTRet", "Limpa FCP ST", 1, nullptr, {"vBCFCPSTRet", "pFCPSTRet", "vFCPSTRet"}},
          {"btnCalcularICMSEfetivo", "Calcular ICMS Efetivo", 2, &F::btnCalcularICMSEfetivoClick, {}},
          {"btnLimpaICMSEfetivo", "Limpa ICMS", 2, nullptr, {"vBCEfet", "pRedBCEfet", "pICMSEfet", "vICMSEfet"}}},
         {{"vICMSSTRet", "Valor Retido"}},
         {}},
        {61, "FormNF_ICMS_061", "ICMS 061",
         {{nullptr, {"adRemICMSRet", "vICMSMonoRet", "qBCMonoRet"}}},
         {{"btnCarregarRegras", kRegra, 0, &F::btnCarregarRegrasClick, {}},
          {"btnLimpar", kLimpa, 0, nullptr, {"adRemICMSRet", "qBCMonoRet", "vICMSMonoRet"}}},
         {{"qBCMonoRet", "QTD Tributada"}},
         {}},
        {70, "FormNF_ICMS_070", "ICMS 70",
         {{"ICMS", kICMS},
          {"ICMS ST", kST},
          {"FCP", {"vBCFCP", "pFCP", "vFCP"}},
          {"ICMS FCP ST", kFCPST},
          {"ICMS ST Desonerado", {"vICMSSTDeson", "motDesICMSST"}},
          {"ICMS Desonerado", {"vICMSDeson", "motDesICMS"}}},
         {},
         {},
         {}},
        {90, "FormNF_ICMS_090", "ICMS 90",
         {{"ICMS", kICMS},
          {"ICMS ST", kST},
          {"FCP", {"vBCFCP", "pFCP", "vFCP"}},
          {"ICMS FCP ST", kFCPST},
          {"ICMS ST Desonerado", {"vICMSSTDeson", "motDesICMSST"}},
          {"ICMS Desonerado", {"vICMSDeson", "motDesICMS"}}},
         {},
         {},
         {}},
        {101, "FormNF_ICMS_101", "CSOSN 101",
         {{nullptr, {"pCredSN", "vCredICMSSN"}}},
         {{"btnLimpar", kLimpa, 0, nullptr, {"pCredSN", "vCredICMSSN"}}},
         {{"vCredICMSSN", "Valor do Crédito"}},
         {}},
        {201, "FormNF_ICMS_201", "CSOSN 201",
         {{"Valor do Crédito", {"vCredICMSSN"}},
          {"Aliq do Crédito %", {"pCredSN"}},
          {"ICMS ST", kST},
          {"ICMS FCP", kFCPST}},
         {{"btnLimpar", kLimpa, 2, nullptr, {}, "modBCST"}},
         {},
         {{"vBCFCPST", "vBCFCPST"}, {"pFCPST", "pFCPST"}}},
        {202, "FormNF_ICMS_202", "CSOSN 202",
         {{"ICMS ST", kST}, {"ICMS FCP", kFCPST}},
         {{"btnLimpar", kLimpa, 0, nullptr, {}, "modBCST"}},
         {},
         {}},
        {203, "FormNF_ICMS_203", "CSOSN 203",
         {{"ICMS ST", kST}, {"ICMS FCP", kFCPST}},
         {{"btnLimpar", kLimpa, 0, nullptr, {}, "modBCST"}},
         {},
         {}},
        {500, "FormNF_ICMS_500", "CSOSN 500",
         {{"ICMS ST", {"pST", "vBCSTRet", "vICMSSTRet", "vICMSSubstituto"}},
          {"ICMS Efetivo", {"vBCEfet", "pICMSEfet", "vICMSEfet", "pRedBCEfet"}},
          {"ICMS FCP Retido", {"vBCFCPSTRet", "pFCPSTRet", "vFCPSTRet"}}},
         {{"btnLimpar", kLimpa, 0, nullptr, {}}},
         {{"vBCSTRet", "Base Retida"}, {"vICMSSTRet", "Valor Retido"}, {"vICMSSubstituto", "Valor Substituto"}},
         {{"vBCFCPSTRet", "vBCFCPSTRet - Valor da Base de cálculo do FCP retido anteriormente"},
          {"vICMSSubstituto", "vICMSSubstituto - Valor do ICMS próprio do substituto"}}},
        {900, "FormNF_ICMS_900", "CSOSN 900",
         {{"Valor do Crédito", {"vCredICMSSN"}},
          {"Aliq do Crédito %", {"pCredSN"}},
          {"ICMS", kICMS},
          {"ICMS ST", kST},
          {"ICMS FCP ST", kFCPST}},
         {{"btnLimparVCRED", "Limpa Crédito", 0, nullptr, {"vCredICMSSN", "pCredSN"}},
          {"btnCalcularICMS", "Calcular ICMS", 2, &F::btnCalculaICMSClick, {}},
          {"btnLimpaICMS", "Limpa ICMS", 2, nullptr, kLimpaICMSReducao, "modBC"},
          {"btnLimparICMSST", "Limpa ICMS ST", 3, nullptr, kLimpaST, "modBCST"},
          {"btnCalcularFCP", "Calcular FCP ST", 4, &F::btnCalculaFCPClick, {}},
          {"btnLimparFCP", "Limpa FCP ST", 4, nullptr, kFCPST}},
         {},
         {}},
    };
    return d;
}

// Returns a reference into the static list, so it stays valid after the call. The constructor
// calls this while initialising its base class, so an unknown code throws before any widget
// exists.
const D &definicao(int codigo)
{
    for (const D &d : definicoes())
        if (d.codigo == codigo)
            return d;
    throw std::logic_error("código de ICMS sem tela: " + std::to_string(codigo));
}

// The fallback is a callable and runs only when the tag has no entry, so a default text is not
// built when the definition overrides it. With duplicate tags the first entry wins.
template <class T>
QString acha(const QList<std::pair<const char *, const char *>> &lista, const QString &tag, T padrao)
{
    for (const auto &[t, v] : lista)
        if (tag == QLatin1String(t))
            return S(v);
    return padrao();
}

} // namespace

// Taken from the definitions, in their order, whereas Cria has a switch of its own. A new code
// needs both a row there and a case here below, or it would be listed without being creatable.
QList<int> TFormNF_ICMS::Codigos()
{
    QList<int> r;
    for (const D &d : definicoes())
        r.append(d.codigo);
    return r;
}

TFormNF_ICMS *TFormNF_ICMS::Cria(int codigo, QWidget *parent)
{
    // Each code has its own subclass. A code without a form, such as 40, gives a null pointer
    // rather than the exception definicao() throws, so the caller has to test the result.
    switch (codigo) {
    case 0: return new TFormNF_ICMS_000(parent);
    case 10: return new TFormNF_ICMS_010(parent);
    case 20: return new TFormNF_ICMS_020(parent);
    case 30: return new TFormNF_ICMS_030(parent);
    case 51: return new TFormNF_ICMS_051(parent);
    case 60: return new TFormNF_ICMS_060(parent);
    case 61: return new TFormNF_ICMS_061(parent);
    case 70: return new TFormNF_ICMS_070(parent);
    case 90: return new TFormNF_ICMS_090(parent);
    case 101: return new TFormNF_ICMS_101(parent);
    case 201: return new TFormNF_ICMS_201(parent);
    case 202: return new TFormNF_ICMS_202(parent);
    case 203: return new TFormNF_ICMS_203(parent);
    case 500: return new TFormNF_ICMS_500(parent);
    case 900: return new TFormNF_ICMS_900(parent);
    default: return nullptr;
    }
}

int TFormNF_ICMS::Codigo() const { return m_def.codigo; }

TFormNF_ICMS::TFormNF_ICMS(QWidget *parent, int codigo)
    : TFormItemNF(parent, S(definicao(codigo).nome), S(definicao(codigo).titulo)), m_def(definicao(codigo))
{
    auto *l = new QVBoxLayout(this);
    // Keeps the inner layout of each group in definition order, so that a button's group number
    // can find the row added below that group's fields.
    QList<QVBoxLayout *> caixasGrupo;
    for (const D::Grupo &g : m_def.grupos) {
        auto *corpo = new QVBoxLayout;
        if (g.titulo) {
            auto *caixa = new QGroupBox(S(g.titulo), this);
            caixa->setLayout(corpo);
            l->addWidget(caixa);
        } else {
            l->addLayout(corpo);
        }
        caixasGrupo.append(corpo);
        // Four columns of one width in every group, so the boxes of the groups line
        // up; a code list takes two of them.
        auto *grade = new QGridLayout;
        for (int c = 0; c < kColunas; ++c) {
            grade->setColumnStretch(c, 1);
            grade->setColumnMinimumWidth(c, 120);
        }
        corpo->addLayout(grade);
        // Counts grid cells in reading order: the row is celula / 4 and the column celula % 4, so
        // cell 6 is row 1, column 2.
        int celula = 0;
        for (const char *t : g.tags) {
            const QString tag = S(t);
            const CampoICMS &c = campo(tag);
            QWidget *controle = nullptr;
            if (c.codigo) {
                TFiscal::TListaFiscal itens;
                // The last branch takes any remaining code field as motDesICMSST. Another code
                // field in kCampos would need a branch of its own, or it would show that list. The
                // two lists of reasons also depend on the form's code.
                if (tag == QLatin1String("modBC"))
                    itens = TFiscal::ListaModBC();
                else if (tag == QLatin1String("modBCST"))
                    itens = TFiscal::ListaModBCST();
                else if (tag == QLatin1String("motDesICMS"))
                    itens = TFiscal::ListaMotDesICMS(codigo);
                else
                    itens = TFiscal::ListaMotDesICMSST(codigo);
                auto *cb = Lista(qPrintable(nomeControle("ComboBox", tag)), itens.itens, itens.selecionado);
                // Its width is the layout's, not its longest text's (the open list shows it whole).
                cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                cb->setMinimumContentsLength(12);
                m_listas.insert(tag, cb);
                controle = cb;
            } else {
                // On form 61 the quantity and the ad rem rate have four decimals, and the
                // resulting value has two. Carregar repeats this test, and btnCarregarRegrasClick
                // writes with the same decimals, so the three places must change together.
                const bool quatroCasas = codigo == 61 && tag != QLatin1String("vICMSMonoRet");
                auto *e = CaixaValor(qPrintable(nomeControle("Edit", tag)), quatroCasas ? 4 : 2);
                m_caixas.insert(tag, e);
                controle = e;
            }
            // Without an override the hint is the tag followed by the description, for example
            // "vBC - Valor da BC do ICMS.".
            controle->setToolTip(acha(m_def.dicas, tag, [&] { return tag + S(" - ") + S(c.descricao) + u'.'; }));
            const int largura = c.codigo ? 2 : 1;
            // A list must not be split across rows. At cell 3 a width of 2 would reach 5, beyond
            // the 4 columns, so celula moves on to 4, the start of the next row, and cell 3 stays
            // empty.
            if (celula % kColunas + largura > kColunas)
                celula += kColunas - celula % kColunas;
            Campo(grade, celula / kColunas, celula % kColunas,
                  acha(m_def.legendas, tag, [&] { return legendaPadrao(tag); }), controle, largura);
            celula += largura;
        }
    }
    // The rows are added after the grids and so sit below the fields; the leading stretch pushes
    // the buttons to the right. A group without buttons gets a row too, which keeps the indexes
    // aligned with grupos.
    QList<QHBoxLayout *> linhas;
    for (QVBoxLayout *c : caixasGrupo) {
        auto *linha = new QHBoxLayout;
        linha->addStretch();
        c->addLayout(linha);
        linhas.append(linha);
    }
    for (const D::Botao &b : m_def.botoes) {
        // The outer lambda copies b, so the button carries its own action and tags and does not
        // depend on the loop. The same null test on acao decides both the caption and what a click
        // does.
        auto *botao = KitTela::Botao(this, S(b.nome), b.acao == nullptr ? S("Limpar") : S("Calcular"), [this, b] {
            Protegido([this, &b] {
                if (b.acao)
                    (this->*b.acao)();
                else
                    this->limpa(b.limpa, b.lista);
            });
        });
        botao->setToolTip(S(b.dica));
        // Like the icon buttons they are, they take no focus: the edit being typed
        // in keeps its text, and a text that is no number stops the button.
        botao->setFocusPolicy(Qt::NoFocus);
        linhas.value(b.grupo)->addWidget(botao);
    }
    AplicaPadroes();
}

// Gives null when this form has no such edit. The calculation handlers rely on that to find out
// whether pRedBC, pDif or an FCP base exists here.
QLineEdit *TFormNF_ICMS::caixa(const char *tag) const { return m_caixas.value(S(tag)); }

QComboBox *TFormNF_ICMS::lista(const char *tag) const { return m_listas.value(S(tag)); }

// Changes only the widgets; nothing is stored until Gravar. Each tag passed must belong to an edit
// of this form, and nomeLista to one of its lists, because the results of the lookups are used
// without a null test.
void TFormNF_ICMS::limpa(const QList<const char *> &tags, const char *nomeLista)
{
    if (tags.isEmpty()) {
        // std::as_const keeps the loop from detaching the Qt container, which would copy it if its
        // data were shared.
        for (QLineEdit *e : std::as_const(m_caixas))
            e->setText(S("0,00"));
    } else {
        for (const char *t : tags)
            caixa(t)->setText(S("0,00"));
    }
    // Index -1 means no selection. Gravar reads that as "keep the loaded code", so clearing the
    // list does not erase the stored one.
    if (nomeLista)
        lista(nomeLista)->setCurrentIndex(-1);
}

void TFormNF_ICMS::Carregar()
{
    TFiscal f;
    f.ID_Item = ID_Item();
    f.CarregarICMS();
    for (auto it = m_caixas.cbegin(); it != m_caixas.cend(); ++it) {
        const bool quatroCasas = m_def.codigo == 61 && it.key() != QLatin1String("vICMSMonoRet");
        // The key of the map is the tag, so campo() gives the TFiscal member belonging to this
        // edit, and one loop serves all the forms.
        MostraValor(it.value(), f.*campo(it.key()).valor, quatroCasas ? 4 : 2);
    }
    for (auto it = m_listas.cbegin(); it != m_listas.cend(); ++it) {
        const int codigo = f.*campo(it.key()).codigo;
        // Remembered by tag so that Gravar can fall back on it when the user leaves the list
        // without a selection.
        m_codigosCarregados.insert(it.key(), codigo);
        SelecionaCodigo(it.value(), codigo);
    }
}

bool TFormNF_ICMS::Gravar()
{
    // This object starts fresh and gets only the item ID and the fields of this form; the stored
    // values are not loaded into it first.
    TFiscal f;
    f.ID_Item = ID_Item();
    // Everything is read before SalvarICMS runs, so a single edit that LeValor refuses ends the
    // method with nothing saved.
    for (auto it = m_caixas.cbegin(); it != m_caixas.cend(); ++it)
        if (!LeValor(it.value(), f.*campo(it.key()).valor))
            return false;
    for (auto it = m_listas.cbegin(); it != m_listas.cend(); ++it) {
        // A cleared group keeps the code loaded: -1 is no code of the NF-e.
        const int codigo = TFormItemNF::Codigo(it.value());
        // Code 0 counts as a real choice, hence >= 0. If 3 was loaded and the list was then
        // cleared, 3 is written again; if Carregar never ran, the lookup gives 0.
        f.*campo(it.key()).codigo = codigo >= 0 ? codigo : m_codigosCarregados.value(it.key());
    }
    f.SalvarICMS();
    return true;
}

TFormNF_ICMS::Regra TFormNF_ICMS::carregaRegra() const
{
    TProduto p;
    // NCM and CEST select the rule, so both must be set before CarregaTributacao. The rule is
    // looked up again on every click instead of being kept.
    p.setNCM(m_ncm);
    p.setCEST(m_cest);
    p.CarregaTributacao(); // without a rule every number reads 0
    // The values fill Regra by position, so their order has to follow the order of its fields.
    return {p.ICMS_PORCENT(), p.ICMS_PRED(), p.ADREMICMSRET()};
}

void TFormNF_ICMS::btnCalculaICMSClick()
{
    using namespace CalculosItemNF;
    // Of the forms that offer this button, 0 calculates as Exata, 51 as Diferida, and 20 and 900
    // as ComReducao.
    const FormaICMS forma = m_def.codigo == 0    ? FormaICMS::Exata
                            : m_def.codigo == 51 ? FormaICMS::Diferida
                                                 : FormaICMS::ComReducao;
    ValoresICMS v;
    // All the edits are read before the rule is loaded or any box is written, so a refused number
    // leaves the form as it was.
    if (!LeValor(caixa("vBC"), v.vbc) || !LeValor(caixa("pICMS"), v.picms))
        return;
    // Form 0 has no pRedBC box and only form 51 has pDif. Where the box is missing, the value
    // keeps its initial state in v.
    if (caixa("pRedBC") && !LeValor(caixa("pRedBC"), v.predbc))
        return;
    if (caixa("pDif") && !LeValor(caixa("pDif"), v.pdif))
        return;
    const Regra regra = carregaRegra();
    const ResultadoICMS r = CalculaICMS(forma, v, m_base, regra.aliquota, regra.reducao, m_calculo);
    // The list moves to code 3 only when the calculation reports that it proposed the base;
    // otherwise the user's selection stays.
    if (r.baseProposta)
        SelecionaCodigo(lista("modBC"), 3);
    MostraValor(caixa("vBC"), r.vbc, 2);
    MostraValor(caixa("pICMS"), r.picms, 2);
    // Form 51 has a pRedBC box as well, but there it is only read: the result is not written back.
    if (forma == FormaICMS::ComReducao)
        MostraValor(caixa("pRedBC"), r.predbc, 2);
    MostraValor(caixa("vICMS"), r.vicms, 2);
    // These two boxes exist only on form 51, which is the form that calculates as Diferida.
    if (r.diferido) {
        MostraValor(caixa("vICMSOp"), r.vicmsop, 2);
        MostraValor(caixa("vICMSDif"), r.vicmsdif, 2);
    }
    // The next click passes this value back into CalculaICMS, so with ComReducao the result can
    // depend on earlier clicks. The other two modes pass m_calculo in but do not update it here.
    if (forma == FormaICMS::ComReducao)
        m_calculo = r.calculo;
}

void TFormNF_ICMS::btnCalculaFCPClick()
{
    using namespace CalculosItemNF;
    // Form 900 has only the ST group for FCP, so its button works on the ST boxes. The ICMS base
    // is still read from vBC, as on the other forms.
    const bool st = m_def.codigo == 900;
    QLineEdit *base = caixa(st ? "vBCFCPST" : "vBCFCP");
    Currency vbc, b, aliquota;
    // The test on base comes first because form 0 has no vBCFCP box; there b stays unread and the
    // branch below takes over.
    if (!LeValor(caixa("vBC"), vbc) || (base && !LeValor(base, b))
        || !LeValor(caixa(st ? "pFCPST" : "pFCP"), aliquota))
        return;
    if (!base) {
        // Form 00 has no FCP base: the ICMS base, proposed nowhere.
        MostraValor(caixa("vFCP"), CalculaFCP(vbc, aliquota, Currency()).valor, 2);
        return;
    }
    // Here the FCP base typed by the user goes first and the ICMS base third. The base that comes
    // back may therefore differ from the one typed, and it is shown again together with the value.
    const ResultadoFCP r = CalculaFCP(b, aliquota, vbc);
    MostraValor(base, r.base, 2);
    MostraValor(caixa(st ? "vFCPST" : "vFCP"), r.valor, 2);
}

void TFormNF_ICMS::btnCalcularICMSSTRETClick()
{
    Currency b;
    if (!LeValor(caixa("vBCSTRet"), b))
        return;
    // Fills in the item's base only where none was entered: with m_base at 150,00 a box showing
    // 0,00 becomes 150,00, while one showing 80,00 stays as it is.
    if (b.isZero())
        MostraValor(caixa("vBCSTRet"), m_base, 2);
}

void TFormNF_ICMS::btnCalcularFCPSTRetClick()
{
    Currency vbc, b, aliquota;
    if (!LeValor(caixa("vBCSTRet"), vbc) || !LeValor(caixa("vBCFCPSTRet"), b) || !LeValor(caixa("pFCPSTRet"), aliquota))
        return;
    // Uses the same calculation as btnCalculaFCPClick, with the retained ST base in the place that
    // vBC has there. The rate is only read.
    const auto r = CalculosItemNF::CalculaFCP(b, aliquota, vbc);
    MostraValor(caixa("vBCFCPSTRet"), r.base, 2);
    MostraValor(caixa("vFCPSTRet"), r.valor, 2);
}

void TFormNF_ICMS::btnCalcularICMSEfetivoClick()
{
    Currency b, d, r;
    if (!LeValor(caixa("vBCEfet"), b) || !LeValor(caixa("pRedBCEfet"), d) || !LeValor(caixa("pICMSEfet"), r))
        return;
    // The order of the arguments matters: base, reduction, rate, then the item's base. Only base
    // and value are written back; the reduction and the rate stay as typed.
    const auto e = CalculosItemNF::CalculaICMSEfetivo(b, d, r, m_base);
    MostraValor(caixa("vBCEfet"), e.base, 2);
    MostraValor(caixa("vICMSEfet"), e.valor, 2);
}

void TFormNF_ICMS::btnCarregarRegrasClick()
{
    Currency q, a;
    if (!LeValor(caixa("qBCMonoRet"), q) || !LeValor(caixa("adRemICMSRet"), a))
        return;
    // The typed quantity and rate go in together with the item's own quantity and the rule's ad
    // rem rate. All three boxes are then rewritten from the result, so they show the figures the
    // calculation returned. The rule is loaded only after both edits have been read.
    const auto m = CalculosItemNF::CalculaMonofasico(q, a, m_qbcmonoret, carregaRegra().adrem);
    MostraValor(caixa("qBCMonoRet"), m.quantidade, 4);
    MostraValor(caixa("adRemICMSRet"), m.adrem, 4);
    MostraValor(caixa("vICMSMonoRet"), m.valor, 2);
}
