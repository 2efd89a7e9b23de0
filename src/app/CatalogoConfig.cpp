/*
 * Declares the program's settings in two constant tables, one for the INI file and one for the
 * settings kept in the database, and answers questions about them. A row gives a setting's place,
 * key, type and default, the default written as text whatever the type. Procura finds a row by
 * place and key; EhSegredo and Padrao build on it, and PadraoInt and PadraoBool convert the text
 * that Padrao returns. No stored value is read or written here, and no set-up call is needed.
 */
#include "app/CatalogoConfig.h"

#include <stdexcept>

namespace CatalogoConfig {

namespace {

using T = Tipo;
// Short names for the place column of the rows. A row must sit in the table that goes with its
// place: Procura searches Banco() for LocalBanco and Ini() for anything else, so a B row put in
// Ini() would not be found.
constexpr const char *C = "CONFIGS";
constexpr const char *F = "FISCAL";
constexpr const char *B = LocalBanco;

} // namespace

bool Definicao::EhIni() const
{
    // qstrcmp compares the characters; comparing the pointers would depend on equal literals
    // sharing one address.
    return qstrcmp(local, LocalBanco) != 0;
}

const QList<Definicao> &Ini()
{
    // Built once, at the first call, even if several threads arrive together. It must stay const
    // and static, since Procura returns pointers to its rows.
    static const QList<Definicao> tabela = {
        {C, "IP SERVIDOR BANCO", T::Texto, ""},
        {C, "TIPO CONEXAO", T::Inteiro, "0"},
        {C, "LOCAL BANCO", T::Texto, ".\\db.fdb"},
        {C, "PORTA BANCO", T::Inteiro, "3050"},
        {C, "USUARIO BANCO", T::Texto, "SYSDBA"},
        {C, "SENHA BANCO", T::Texto, "plumbfern", true},
        {C, "LOCAL BACKUP", T::Texto, ".\\bkp"},
        {C, "LOCAL DATA", T::Texto, ".\\data"},
        {C, "CAIXA", T::Inteiro, "1"},
        {C, "FONT GRIDS", T::Inteiro, "8"},
        {C, "POSSUI INTERNET", T::Logico, "1"},
        {C, "ID_VENDEDOR", T::Inteiro, "1"},
        {C, "IMPRESSORA_TERMICA_PADRAO", T::Texto, ""},
        {C, "IMPRESSORA_ETIQUETA", T::Texto, ""},
        {C, "AJUSTE MARGEM ETIQUETA", T::Inteiro, "0"},
        {C, "QTD_LN_INICIO_TERMICA_PADRAO", T::Inteiro, "0"},
        {C, "QTD_LN_FIM_TERMICA_PADRAO", T::Inteiro, "5"},
        {C, "QTD_COL_TERMICA_PADRAO", T::Inteiro, "48"},
        {C, "CORTA_PAPEL_TERMICA_PADRAO", T::Logico, "1"},
        {C, "FONTE_CONDENSADA_IMP_TERMICA_PADRAO", T::Logico, "0"},
        {C, "MODELO BALANCA", T::Inteiro, "0"},
        {C, "PORTA BALANCA", T::Texto, ""},
        {C, "CADASTRA FRUTAS", T::Logico, "0"},
        {C, "ABRIR GAVETA CAIXA", T::Logico, "0"},
        {C, "IMPR TERM CONVERTE UTF8 CP1252", T::Logico, "1"},
        {C, "IMPR TERM TIRA ACENTOS", T::Logico, "0"},
        // The outside services this terminal reaches. Empty: the service is off.
        {C, "HOST INTERNET", T::Texto, ""},      // "host:port" probed for internet access
        {C, "URL CONSULTA CNPJ", T::Texto, ""},  // base address of the public CNPJ look-up
        {C, "URL API", T::Texto, ""},            // "https://host[:port]" of the maker's web API
        {C, "USUARIO API", T::Texto, ""},
        {C, "SENHA API", T::Texto, "", true},
        {C, "URL SITE", T::Texto, ""},           // the maker's site, named in messages
        {C, "HOST BANCO ONLINE", T::Texto, ""},  // the hosted database server
        // Kept as a salted hash; absent means the installation default.
        {C, "SENHA ADM", T::Texto, "", true, false},
        {C, "TIPO EMISSAO AO FINALIZAR VENDA", T::Inteiro, "0", false, false},
        {F, "LOCAL CERTIFICADO A1", T::Texto, ".\\cert.pfx"},
        {F, "LOCAL SCHEMAS", T::Texto, ".\\Schemas"},
        {F, "LOCAL LOGO NFE", T::Texto, ".\\logo.png"},
        {F, "LARGURA CUPOM NFC", T::Inteiro, "280"},
        {F, "MARGEM ESQ CUPOM NFC", T::Inteiro, "3"},
        {F, "MARGEM CIMA CUPOM NFC", T::Inteiro, "3"},
        {F, "MARGEM DIR CUPOM NFC", T::Inteiro, "3"},
        {F, "MARGEM BAIXO CUPOM NFC", T::Inteiro, "3"},
        {F, "NF LOCAL ARQUIVOS", T::Texto, "."},
        {F, "LOCAL EXPORT NF AUTO", T::Texto, ""},
    };
    return tabela;
}

// Keys here mix blanks and underscores, and the search does not treat them as equal: "ATIVA NFE
// 55" is found, "ATIVA_NFE_55" is not. NF_ID_CSC is declared as text, so its default keeps the
// leading zeros that PadraoInt would lose (000001 would give 1).
const QList<Definicao> &Banco()
{
    static const QList<Definicao> tabela = {
        {B, "EMISSOR_FANTASIA", T::Texto, ""},
        {B, "EMISSOR_RAZAO", T::Texto, ""},
        {B, "EMISSOR_CNPJ", T::Texto, ""},
        {B, "EMISSOR_IE", T::Texto, ""},
        {B, "EMISSOR_LOGRADOURO", T::Texto, ""},
        {B, "EMISSOR_NUMERO", T::Texto, ""},
        {B, "EMISSOR_BAIRRO", T::Texto, ""},
        {B, "EMISSOR_COMPLEMENTO", T::Texto, ""},
        {B, "EMISSOR_MUNICIPIO", T::Texto, ""},
        {B, "EMISSOR_COD_MUNIC", T::Inteiro, "0"},
        {B, "EMISSOR_UF", T::Texto, ""},
        {B, "EMISSOR_CEP", T::Inteiro, "0"},
        {B, "EMISSOR_FONE", T::Texto, ""},
        {B, "EMISSOR_EMAIL", T::Texto, ""},
        {B, "EMISSOR_CRT", T::Inteiro, "0"},
        {B, "BACKUP_ONLINE", T::Logico, "TRUE"},
        {B, "CFOP_CST_AUTO", T::Logico, "TRUE"},
        {B, "NF_CERT_SENHA", T::Texto, "7395", true},
        {B, "NF_CSC", T::Texto, "", true},
        {B, "NF_ID_CSC", T::Texto, "000001"},
        {B, "CERT_SERIAL_WINDOWS", T::Texto, ""},
        {B, "EMAIL_CONTABILIDADE", T::Texto, ""},
        {B, "MENSAGEM_CARNE", T::Texto, "Compras com mais de 30 dias estarão sujeitas a cobranças e restrições."},
        {B, "ULTIMO_NSU", T::Texto, "0"},
        {B, "MAX_NSU", T::Texto, "0"},
        {B, "CPROD_PIZZA", T::Texto, "0"},
        {B, "ROTA_CATALOGO", T::Texto, ""},
        {B, "JUROS", T::Moeda, "0"},
        {B, "MULTA", T::Moeda, "0"},
        {B, "MARGEM_LUCRO", T::Moeda, "30"},
        {B, "VALOR_TRANSP_UND_CTE", T::Moeda, "0"},
        {B, "NF_NUMERO_55", T::Inteiro, "1"},
        {B, "NF_SERIE_55", T::Inteiro, "1"},
        {B, "NF_NUMERO_65", T::Inteiro, "1"},
        {B, "NF_SERIE_65", T::Inteiro, "1"},
        {B, "MDF_SERIE", T::Inteiro, "1"},
        {B, "MDF_NUMERO", T::Inteiro, "1"},
        {B, "PROD_FILTRO_ESTOQUE", T::Inteiro, "0"},
        {B, "PROD_FILTRO_GRUPO", T::Inteiro, "0"},
        {B, "PROD_FILTRO_ORD_ASC_DESC", T::Inteiro, "0"},
        {B, "PROD_FILTRO_ORD_CAMPO", T::Inteiro, "0"},
        {B, "CTE_SERIE", T::Inteiro, "1"},
        {B, "CTEOS_SERIE", T::Inteiro, "1"},
        {B, "CTE_NUMERO", T::Inteiro, "1"},
        {B, "CTEOS_NUMERO", T::Inteiro, "1"},
        {B, "MODELO_ETIQUETA", T::Inteiro, "0"},
        {B, "NF_SERVIDOR_OFFLINE", T::Inteiro, "0"},
        {B, "ID_CONTABILIDADE", T::Inteiro, "5"},
        {B, "AVISAR_ESTOQUE_NEGATIVO", T::Logico, "FALSE"},
        {B, "COBRAR_ACRESCIMO", T::Logico, "FALSE"},
        {B, "NF_CONTIGENCIA", T::Logico, "FALSE"},
        {B, "NF_CERT_A1", T::Logico, "TRUE"},
        {B, "NF_AMBIENTE_PRODUCAO", T::Logico, "FALSE"},
        {B, "CUPOM_IMPRIME_RECEBIMENTO", T::Logico, "TRUE"},
        {B, "GERA_ETIQUETA_AUTO", T::Logico, "FALSE"},
        {B, "PEGAR_TRIB_POR_NCM_CEST_NF_ITENS", T::Logico, "TRUE"},
        {B, "PEGA_ULTIMO_NCM_NF_ITENS", T::Logico, "FALSE"},
        {B, "IMPRIME_ENDERECO_CLIENTE_VENDA", T::Logico, "FALSE"},
        {B, "FILTRA_DESPESAS_DIA_ATUAL", T::Logico, "FALSE"},
        {B, "MOSTRAR_MESAS", T::Logico, "FALSE"},
        {B, "BLOQUEAR_VENDAS_30_DIAS_ATRAZO", T::Logico, "TRUE"},
        {B, "RESERVAR_4_DIGITOS_BALANCA", T::Logico, "TRUE"},
        {B, "ATIVA NFE 55", T::Logico, "FALSE"},
        {B, "ATIVA NFC 65", T::Logico, "FALSE"},
        {B, "ATIVA CTE 57", T::Logico, "FALSE"},
        {B, "ATIVA MDF 58", T::Logico, "FALSE"},
        {B, "ATIVA CTEOS 67", T::Logico, "FALSE"},
        {B, "MANTER_PADRAO_EMISSAO_65", T::Logico, "FALSE"},
        {B, "MANTER_PADRAO_SEM_EMISSAO", T::Logico, "FALSE"},
        {B, "MENSAGEM_CUPOM_RECONHECE_DIVIDA", T::Logico, "FALSE"},
        // The company's outgoing mail account. Empty address or server: no mail is sent.
        {B, "EMAIL_ENDERECO", T::Texto, ""},
        {B, "EMAIL_USUARIO", T::Texto, ""},
        {B, "EMAIL_SENHA", T::Texto, "", true},
        {B, "EMAIL_HOST", T::Texto, ""},
        {B, "EMAIL_PORTA", T::Texto, "587"},
        // The fiscal documents' responsible technician (the system's supplier): its
        // data, and the code (CSRT) with its id the authority gave it. Without both
        // code and id the documents carry no idCSRT/hashCSRT.
        {B, "NF_RESPTEC_CNPJ", T::Texto, ""},
        {B, "NF_RESPTEC_CONTATO", T::Texto, ""},
        {B, "NF_RESPTEC_EMAIL", T::Texto, ""},
        {B, "NF_RESPTEC_FONE", T::Texto, ""},
        {B, "NF_ID_CSRT", T::Inteiro, "0"},
        {B, "NF_CSRT", T::Texto, "", true},
        // The supplier's site printed under the fiscal printouts.
        {B, "NF_SITE_FABRICANTE", T::Texto, ""},
        // A services table (INI file) in place of the built-in one, and the CA bundle
        // the fiscal web services are checked against. Empty: the built-in table and
        // the system's trusted authorities.
        {B, "NF_INI_SERVICOS", T::Texto, ""},
        {B, "NF_CA_BUNDLE", T::Texto, ""},
    };
    return tabela;
}

// Returns null when the setting is not declared. Otherwise the pointer leads into a static table:
// it stays valid while the program runs and must not be deleted. The rows are walked from the top,
// so of two rows with the same place and key the first would win.
const Definicao *Procura(const QString &local, const QString &chave)
{
    // The place and key asked for are trimmed and put in upper case, so " porta banco " finds
    // "PORTA BANCO". Write new rows in upper case like the present ones.
    const QString l = local.trimmed().toUpper();
    const QString c = chave.trimmed().toUpper();
    // An unknown place falls to Ini(), where no row matches it, and the result is null.
    const QList<Definicao> &tabela = l == QLatin1String(LocalBanco) ? Banco() : Ini();
    for (const Definicao &d : tabela)
        if (d.Local() == l && d.Chave() == c)
            return &d;
    return nullptr;
}

// An undeclared key also answers false, so a new password setting needs its row, with the mark,
// before this can tell it is secret.
bool EhSegredo(const QString &local, const QString &chave)
{
    const Definicao *d = Procura(local, chave);
    return d && d->segredo;
}

// An undeclared key throws instead of giving an empty text, because empty is a proper default of
// many rows and a mistyped key would pass for one of them.
QString Padrao(const QString &local, const char *chave)
{
    const Definicao *d = Procura(local, QString::fromLatin1(chave));
    if (!d)
        throw std::logic_error(std::string("configuração não declarada: ") + chave);
    return d->Padrao();
}

// Text that is not a whole number gives 0 without an error: "3050" gives 3050, but an empty
// default or "TRUE" gives 0. An undeclared key still throws, from Padrao.
int PadraoInt(const QString &local, const char *chave)
{
    return Padrao(local, chave).toInt();
}

// The two tables write logical defaults differently, 1 and 0 in Ini() but TRUE and FALSE in
// Banco(), and both forms are taken: POSSUI INTERNET ("1") and BACKUP_ONLINE ("TRUE") are true.
// Other text, empty included, is false.
bool PadraoBool(const QString &local, const char *chave)
{
    const QString p = Padrao(local, chave).trimmed().toUpper();
    return p == QLatin1String("1") || p == QLatin1String("TRUE");
}

} // namespace CatalogoConfig
