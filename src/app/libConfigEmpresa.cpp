// TConfig: the company-wide keys of CONFIG, their load and the document counters.
#include "app/libConfig.h"

#include "app/CatalogoConfig.h"
#include "database/QVDB.h"
#include "platform/crypt/QVCrypt.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/FbConexao.h"
#include "platform/sql/FbQuery.h"
#include "platform/sql/GuardaTransacao.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

int servidorOffLinePorUF(const QString &uf)
{
    // The states whose NF-e contingency is SVC-RS; every other state uses SVC-AN.
    static const QStringList svcRS = {QStringLiteral("AM"), QStringLiteral("BA"), QStringLiteral("GO"),
                                      QStringLiteral("MA"), QStringLiteral("MS"), QStringLiteral("MT"),
                                      QStringLiteral("PE"), QStringLiteral("PR")};
    const QString u = uf.trimmed().toUpper();
    if (u.isEmpty())
        return CatalogoConfig::PadraoInt(QString::fromLatin1(CatalogoConfig::LocalBanco), "NF_SERVIDOR_OFFLINE");
    return svcRS.contains(u) ? 0 : 1;
}

// A whole number in decimal, optional sign and surrounding blanks.
bool inteiroEstrito(const QString &texto, int &valor)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok, 10);
    if (ok)
        valor = n;
    return ok;
}

} // namespace

void TConfig::Carrega()
{
    // The base class's keys first; the warnings of both parts are shown together.
    carregaEmissor();
    carregaEmpresa();
    mostraAvisosCarga();
    carregaArquivosTexto();
}

QString TConfig::MoedaParaConfig(Currency v)
{
    QString t = v.toPlain(4); // "1234.5000"
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

void TConfig::carregaEmpresa()
{
    // Each key is read and converted on its own: a value that does not convert
    // keeps that key at its default (with a warning) and the load goes on. Absent
    // keys get their default through the setter, which stores only a change.
    const auto existe = [this](const char *campo) { return ExisteConfig(QString::fromLatin1(campo)); };
    const auto le = [this](const char *campo) { return LeConfig(QString::fromLatin1(campo)); };
    const auto invalido = [this](const char *campo, const QString &valor, const QString &padrao) {
        avisoCarga(QStringLiteral("%1 = \"%2\" (usado %3)").arg(QString::fromLatin1(campo), valor, padrao));
    };

    // Defaults come from the declaration of each key.
    const QString banco = QString::fromLatin1(CatalogoConfig::LocalBanco);
    const auto texto = [&](const char *campo, QString &membro, void (TConfig::*setter)(const QString &)) {
        if (existe(campo))
            membro = le(campo);
        else
            (this->*setter)(CatalogoConfig::Padrao(banco, campo));
    };
    const auto segredo = [&](const char *campo, QString &membro, void (TConfig::*setter)(const QString &)) {
        if (!existe(campo)) {
            (this->*setter)(CatalogoConfig::Padrao(banco, campo));
            return;
        }
        QString valor;
        if (LeSegredoEmpresa(QString::fromLatin1(campo), valor))
            membro = valor;
        else
            membro = QString(); // unreadable here: nothing to sign with until stored again
    };
    const auto inteiro = [&](const char *campo, int &membro, void (TConfig::*setter)(int)) {
        const int padrao = CatalogoConfig::PadraoInt(banco, campo);
        if (!existe(campo)) {
            (this->*setter)(padrao);
            return;
        }
        const QString v = le(campo);
        if (!inteiroEstrito(v, membro)) {
            membro = padrao;
            invalido(campo, v, QString::number(padrao));
        }
    };
    const auto numero = [&](Contador &c, void (TConfig::*setter)(int)) {
        if (!existe(c.campo)) {
            (this->*setter)(1);
            return;
        }
        c.visto = le(c.campo);
        if (!inteiroEstrito(c.visto, c.atual)) {
            // Issuing stays blocked: a reservation reads the stored counter itself
            // and refuses a counter that is not a number.
            c.atual = 1;
            invalido(c.campo, c.visto, QStringLiteral("1"));
        }
    };
    const auto moeda = [&](const char *campo, Currency &membro, void (TConfig::*setter)(Currency)) {
        const Currency padrao = Currency::parse(CatalogoConfig::Padrao(banco, campo));
        if (!existe(campo)) {
            (this->*setter)(padrao);
            return;
        }
        const QString v = le(campo);
        bool ok = false;
        const Currency c = Currency::parse(v, &ok);
        membro = ok ? c : padrao;
        if (!ok)
            invalido(campo, v, MoedaParaConfig(padrao));
    };
    const auto logico = [&](const char *campo, bool &membro, void (TConfig::*setter)(bool)) {
        if (existe(campo))
            membro = ConfigParaBool(le(campo));
        else
            (this->*setter)(CatalogoConfig::PadraoBool(banco, campo));
    };

    segredo("NF_CERT_SENHA", m_NF_Senha_Cert, &TConfig::setNF_Senha_Cert);
    segredo("NF_CSC", m_NF_CSC, &TConfig::setNF_CSC);
    texto("NF_ID_CSC", m_NF_ID_CSC, &TConfig::setNF_ID_CSC);
    texto("CERT_SERIAL_WINDOWS", m_Cert_Serial_Windows, &TConfig::setCert_Serial_Windows);
    texto("EMAIL_CONTABILIDADE", m_EmailContabilidade, &TConfig::setEmailContabilidade);
    texto("MENSAGEM_CARNE", m_MensagemCarne, &TConfig::setMensagemCarne);
    texto("ULTIMO_NSU", m_UltimoNSU, &TConfig::setUltimoNSU);
    texto("MAX_NSU", m_MaxNSU, &TConfig::setMaxNSU);
    texto("CPROD_PIZZA", m_CProdPizza, &TConfig::setCProdPizza);
    texto("ROTA_CATALOGO", m_RotaCatalogo, &TConfig::setRotaCatalogo);
    moeda("JUROS", m_Juros, &TConfig::setJuros);
    moeda("MULTA", m_Multa, &TConfig::setMulta);
    moeda("MARGEM_LUCRO", m_MargemLucro, &TConfig::setMargemLucro);
    moeda("VALOR_TRANSP_UND_CTE", m_ValorTranspUndCTE, &TConfig::setValorTranspUndCTE);
    numero(m_NumeroNotaFiscal55, &TConfig::setNumeroNotaFiscal55);
    inteiro("NF_SERIE_55", m_SerieNotaFiscal55, &TConfig::setSerieNotaFiscal55);
    numero(m_NumeroNotaFiscal65, &TConfig::setNumeroNotaFiscal65);
    inteiro("NF_SERIE_65", m_SerieNotaFiscal65, &TConfig::setSerieNotaFiscal65);
    inteiro("MDF_SERIE", m_SerieMDF, &TConfig::setSerieMDF);
    numero(m_NumeroMDF, &TConfig::setNumeroMDF);
    inteiro("PROD_FILTRO_ESTOQUE", m_ProdFiltroEstoque, &TConfig::setProdFiltroEstoque);
    inteiro("PROD_FILTRO_GRUPO", m_ProdFiltroGrupo, &TConfig::setProdFiltroGrupo);
    inteiro("PROD_FILTRO_ORD_ASC_DESC", m_ProdFiltroOrdAscDesc, &TConfig::setProdFiltroOrdAscDesc);
    inteiro("PROD_FILTRO_ORD_CAMPO", m_ProdFiltroOrdCampo, &TConfig::setProdFiltroOrdCampo);
    inteiro("CTE_SERIE", m_SerieCTE, &TConfig::setSerieCTE);
    inteiro("CTEOS_SERIE", m_SerieCTEOS, &TConfig::setSerieCTEOS);
    numero(m_NumeroCTE, &TConfig::setNumeroCTE);
    numero(m_NumeroCTEOS, &TConfig::setNumeroCTEOS);
    inteiro("MODELO_ETIQUETA", m_ModeloEtiqueta, &TConfig::setModeloEtiqueta);
    // The NF-e contingency server nobody chose yet is the one that serves the
    // company's state, whenever it is asked: on a new database the settings load
    // before the company has a state, and saving it later must be followed.
    m_NFServidorOffLineSegueUF = !existe("NF_SERVIDOR_OFFLINE");
    if (!m_NFServidorOffLineSegueUF)
        inteiro("NF_SERVIDOR_OFFLINE", m_NFServidorOffLine, &TConfig::setNFServidorOffLine);
    inteiro("ID_CONTABILIDADE", m_ID_Contabilidade, &TConfig::setID_Contabilidade);
    logico("AVISAR_ESTOQUE_NEGATIVO", m_AvisarEstoqueNegativo, &TConfig::setAvisarEstoqueNegativo);
    logico("COBRAR_ACRESCIMO", m_CobrarAcrescimo, &TConfig::setCobrarAcrescimo);
    logico("NF_CONTIGENCIA", m_NF_Contigencia, &TConfig::setNF_Contigencia);
    logico("NF_CERT_A1", m_NF_CertA1, &TConfig::setNF_CertA1);
    logico("NF_AMBIENTE_PRODUCAO", m_NF_AmbienteProducao, &TConfig::setNF_AmbienteProducao);
    logico("CUPOM_IMPRIME_RECEBIMENTO", m_ImprimeRecebimento, &TConfig::setImprimeRecebimento);
    logico("GERA_ETIQUETA_AUTO", m_GeraEtiquetaAuto, &TConfig::setGeraEtiquetaAuto);
    logico("PEGAR_TRIB_POR_NCM_CEST_NF_ITENS", m_PegarTribPorNCM_CEST_NF_Itens,
           &TConfig::setPegarTribPorNCM_CEST_NF_Itens);
    logico("PEGA_ULTIMO_NCM_NF_ITENS", m_PegaUltimoNCM_NF_Itens, &TConfig::setPegaUltimoNCM_NF_Itens);
    logico("IMPRIME_ENDERECO_CLIENTE_VENDA", m_ImprimeEnderecoClienteVenda,
           &TConfig::setImprimeEnderecoClienteVenda);
    logico("FILTRA_DESPESAS_DIA_ATUAL", m_FiltraDespesasDiaAtual, &TConfig::setFiltraDespesasDiaAtual);
    logico("MOSTRAR_MESAS", m_MostrarMesas, &TConfig::setMostrarMesas);
    logico("BLOQUEAR_VENDAS_30_DIAS_ATRAZO", m_BloquearVendas30DiasAtrazo,
           &TConfig::setBloquearVendas30DiasAtrazo);
    logico("RESERVAR_4_DIGITOS_BALANCA", m_Reservar4DigitosBalanca, &TConfig::setReservar4DigitosBalanca);
    logico("ATIVA NFE 55", m_AtivaNFE55, &TConfig::setAtivaNFE55);
    logico("ATIVA NFC 65", m_AtivaNFC65, &TConfig::setAtivaNFC65);
    logico("ATIVA CTE 57", m_AtivaCTE57, &TConfig::setAtivaCTE57);
    logico("ATIVA MDF 58", m_AtivaMDF58, &TConfig::setAtivaMDF58);
    logico("ATIVA CTEOS 67", m_AtivaCTEOS67, &TConfig::setAtivaCTEOS67);
    logico("MANTER_PADRAO_EMISSAO_65", m_ManterPadraoEmissao65, &TConfig::setManterPadraoEmissao65);
    logico("MANTER_PADRAO_SEM_EMISSAO", m_ManterPadraoSemEmissao, &TConfig::setManterPadraoSemEmissao);
    logico("MENSAGEM_CUPOM_RECONHECE_DIVIDA", m_ExibeMensagemDeclaracaoDividaCupomVendaPrazo,
           &TConfig::setExibeMensagemDeclaracaoDividaCupomVendaPrazo);
}

// --- Setters ---------------------------------------------------------------------

void TConfig::gravaConfigMoeda(const char *campo, Currency &atual, Currency novo)
{
    if (novo == atual)
        return;
    gravaDeclarada(CatalogoConfig::LocalBanco, campo, MoedaParaConfig(novo));
    atual = novo;
}

void TConfig::gravaConfigSegredo(const char *campo, QString &atual, const QString &novo)
{
    // Enciphered with the company key, so every terminal of the database reads it.
    gravaSegredoEmpresa(campo, atual, novo);
}

void TConfig::setNF_Senha_Cert(const QString &v) { gravaConfigSegredo("NF_CERT_SENHA", m_NF_Senha_Cert, v); }
void TConfig::setNF_CSC(const QString &v) { gravaConfigSegredo("NF_CSC", m_NF_CSC, v); }
void TConfig::setNF_ID_CSC(const QString &v) { gravaConfigTexto("NF_ID_CSC", m_NF_ID_CSC, v); }
void TConfig::setCert_Serial_Windows(const QString &v) { gravaConfigTexto("CERT_SERIAL_WINDOWS", m_Cert_Serial_Windows, v); }
void TConfig::setEmailContabilidade(const QString &v) { gravaConfigTexto("EMAIL_CONTABILIDADE", m_EmailContabilidade, v); }
void TConfig::setMensagemCarne(const QString &v) { gravaConfigTexto("MENSAGEM_CARNE", m_MensagemCarne, v); }
void TConfig::setUltimoNSU(const QString &v) { gravaConfigTexto("ULTIMO_NSU", m_UltimoNSU, v); }
void TConfig::setMaxNSU(const QString &v) { gravaConfigTexto("MAX_NSU", m_MaxNSU, v); }
void TConfig::setCProdPizza(const QString &v) { gravaConfigTexto("CPROD_PIZZA", m_CProdPizza, v); }
void TConfig::setRotaCatalogo(const QString &v) { gravaConfigTexto("ROTA_CATALOGO", m_RotaCatalogo, v); }
void TConfig::setJuros(Currency v) { gravaConfigMoeda("JUROS", m_Juros, v); }
void TConfig::setMulta(Currency v) { gravaConfigMoeda("MULTA", m_Multa, v); }
void TConfig::setMargemLucro(Currency v) { gravaConfigMoeda("MARGEM_LUCRO", m_MargemLucro, v); }
void TConfig::setValorTranspUndCTE(Currency v) { gravaConfigMoeda("VALOR_TRANSP_UND_CTE", m_ValorTranspUndCTE, v); }
void TConfig::setSerieNotaFiscal55(int v) { gravaConfigInt("NF_SERIE_55", m_SerieNotaFiscal55, v); }
void TConfig::setSerieNotaFiscal65(int v) { gravaConfigInt("NF_SERIE_65", m_SerieNotaFiscal65, v); }
void TConfig::setSerieMDF(int v) { gravaConfigInt("MDF_SERIE", m_SerieMDF, v); }
void TConfig::setSerieCTE(int v) { gravaConfigInt("CTE_SERIE", m_SerieCTE, v); }
void TConfig::setSerieCTEOS(int v) { gravaConfigInt("CTEOS_SERIE", m_SerieCTEOS, v); }
void TConfig::setProdFiltroEstoque(int v) { gravaConfigInt("PROD_FILTRO_ESTOQUE", m_ProdFiltroEstoque, v); }
void TConfig::setProdFiltroGrupo(int v) { gravaConfigInt("PROD_FILTRO_GRUPO", m_ProdFiltroGrupo, v); }
void TConfig::setProdFiltroOrdAscDesc(int v) { gravaConfigInt("PROD_FILTRO_ORD_ASC_DESC", m_ProdFiltroOrdAscDesc, v); }
void TConfig::setProdFiltroOrdCampo(int v) { gravaConfigInt("PROD_FILTRO_ORD_CAMPO", m_ProdFiltroOrdCampo, v); }
void TConfig::setModeloEtiqueta(int v) { gravaConfigInt("MODELO_ETIQUETA", m_ModeloEtiqueta, v); }
int TConfig::NFServidorOffLine() const
{
    return m_NFServidorOffLineSegueUF ? servidorOffLinePorUF(UFEmissor()) : m_NFServidorOffLine;
}

void TConfig::setNFServidorOffLine(int v)
{
    // Choosing the server it follows now is no choice: it keeps following.
    if (m_NFServidorOffLineSegueUF) {
        if (v == NFServidorOffLine())
            return;
        m_NFServidorOffLine = NFServidorOffLine();
    }
    const bool grava = v != m_NFServidorOffLine;
    gravaConfigInt("NF_SERVIDOR_OFFLINE", m_NFServidorOffLine, v);
    m_NFServidorOffLineSegueUF = false;
    if (grava)
        m_servidorIlegivel.clear(); // what is stored now is the number just written
}

int TConfig::NFServidorOffLineDaEmissao() const
{
    if (!m_servidorIlegivel.isEmpty())
        throw EQVConfig(m_servidorIlegivel);
    return NFServidorOffLine();
}

void TConfig::LeChavesDaLoja()
{
    static const char *const Contingencia = "NF_CONTIGENCIA";
    static const char *const Servidor = "NF_SERVIDOR_OFFLINE";
    static const char *const Ambiente = "NF_AMBIENTE_PRODUCAO";
    TDataModulo *dm = dataModulo();
    // On a statement of its own: the database object's shared query may be in use
    // by the caller.
    QHash<QString, QString> guardados;
    try {
        TFbTransacao &transacao = dm->Transacao();
        const bool ativa = transacao.ativa();
        TFbQuery q(&dm->Conexao());
        q.setSQL(QStringLiteral("SELECT CAMPO, VALOR FROM CONFIG WHERE CAMPO IN (:C1, :C2, :C3)"));
        q.setParam(QStringLiteral("C1"), QString::fromLatin1(Contingencia));
        q.setParam(QStringLiteral("C2"), QString::fromLatin1(Servidor));
        q.setParam(QStringLiteral("C3"), QString::fromLatin1(Ambiente));
        q.abre();
        for (q.primeiro(); !q.eof(); q.proximo())
            guardados.insert(q.campo(QStringLiteral("CAMPO")).asString().trimmed().toUpper(),
                             q.campo(QStringLiteral("VALOR")).asString());
        q.fecha();
        // A reading that opened the transaction closes it again: nobody's work is in it.
        if (!ativa && transacao.guardas() == 0)
            transacao.commit();
    } catch (const ErroBanco &e) {
        throw EQVConfig(QStringLiteral("Erro ao ler as configurações de emissão da loja!\r") + e.mensagem());
    }

    const QString banco = QString::fromLatin1(CatalogoConfig::LocalBanco);
    const auto logico = [&](const char *campo) {
        const auto v = guardados.constFind(QString::fromLatin1(campo));
        return v == guardados.constEnd() ? CatalogoConfig::PadraoBool(banco, campo) : ConfigParaBool(*v);
    };
    m_NF_Contigencia = logico(Contingencia);
    m_NF_AmbienteProducao = logico(Ambiente);
    const auto servidor = guardados.constFind(QString::fromLatin1(Servidor));
    m_servidorIlegivel.clear();
    m_NFServidorOffLineSegueUF = servidor == guardados.constEnd();
    if (m_NFServidorOffLineSegueUF)
        return;
    int n = 0;
    if (!inteiroEstrito(*servidor, n)) {
        // No server is taken for it: whichever the operator chooses is stored. The
        // road goes on; only an NF-e built or sent in contingency would use the
        // server, and that one stops on it (NFServidorOffLineDaEmissao).
        m_NFServidorOffLine = -1;
        m_servidorIlegivel =
            QStringLiteral("A configuração %1 gravada no banco (\"%2\") não é um número válido. Escolha o "
                           "servidor de contingência nas Configurações Fiscais.")
                .arg(QString::fromLatin1(Servidor), *servidor);
        return;
    }
    m_NFServidorOffLine = n;
}

TChavesDaLoja::TChavesDaLoja(TConfig *config)
{
    if (!config)
        return;
    // Only the outermost scope reads: inside a road's reading the others just count.
    if (config->m_escoposChaves == 0) {
        if (!config->temDataModulo())
            return;
        config->LeChavesDaLoja();
    }
    m_config = config;
    ++m_config->m_escoposChaves;
}

TChavesDaLoja::TChavesDaLoja(TConfig &config, JaLidas) : m_config(&config)
{
    ++m_config->m_escoposChaves;
}

TChavesDaLoja::~TChavesDaLoja()
{
    if (m_config)
        --m_config->m_escoposChaves;
}

void TConfig::setID_Contabilidade(int v) { gravaConfigInt("ID_CONTABILIDADE", m_ID_Contabilidade, v); }
void TConfig::setAvisarEstoqueNegativo(bool v) { gravaConfigBool("AVISAR_ESTOQUE_NEGATIVO", m_AvisarEstoqueNegativo, v); }
void TConfig::setCobrarAcrescimo(bool v) { gravaConfigBool("COBRAR_ACRESCIMO", m_CobrarAcrescimo, v); }
void TConfig::setNF_Contigencia(bool v) { gravaConfigBool("NF_CONTIGENCIA", m_NF_Contigencia, v); }
void TConfig::setNF_CertA1(bool v) { gravaConfigBool("NF_CERT_A1", m_NF_CertA1, v); }
void TConfig::setNF_AmbienteProducao(bool v) { gravaConfigBool("NF_AMBIENTE_PRODUCAO", m_NF_AmbienteProducao, v); }
void TConfig::setImprimeRecebimento(bool v) { gravaConfigBool("CUPOM_IMPRIME_RECEBIMENTO", m_ImprimeRecebimento, v); }
void TConfig::setGeraEtiquetaAuto(bool v) { gravaConfigBool("GERA_ETIQUETA_AUTO", m_GeraEtiquetaAuto, v); }
void TConfig::setPegarTribPorNCM_CEST_NF_Itens(bool v) { gravaConfigBool("PEGAR_TRIB_POR_NCM_CEST_NF_ITENS", m_PegarTribPorNCM_CEST_NF_Itens, v); }
void TConfig::setPegaUltimoNCM_NF_Itens(bool v) { gravaConfigBool("PEGA_ULTIMO_NCM_NF_ITENS", m_PegaUltimoNCM_NF_Itens, v); }
void TConfig::setImprimeEnderecoClienteVenda(bool v) { gravaConfigBool("IMPRIME_ENDERECO_CLIENTE_VENDA", m_ImprimeEnderecoClienteVenda, v); }
void TConfig::setFiltraDespesasDiaAtual(bool v) { gravaConfigBool("FILTRA_DESPESAS_DIA_ATUAL", m_FiltraDespesasDiaAtual, v); }
void TConfig::setBloquearVendas30DiasAtrazo(bool v) { gravaConfigBool("BLOQUEAR_VENDAS_30_DIAS_ATRAZO", m_BloquearVendas30DiasAtrazo, v); }
void TConfig::setReservar4DigitosBalanca(bool v) { gravaConfigBool("RESERVAR_4_DIGITOS_BALANCA", m_Reservar4DigitosBalanca, v); }
void TConfig::setAtivaNFE55(bool v) { gravaConfigBool("ATIVA NFE 55", m_AtivaNFE55, v); }
void TConfig::setAtivaNFC65(bool v) { gravaConfigBool("ATIVA NFC 65", m_AtivaNFC65, v); }
void TConfig::setAtivaCTE57(bool v) { gravaConfigBool("ATIVA CTE 57", m_AtivaCTE57, v); }
void TConfig::setAtivaMDF58(bool v) { gravaConfigBool("ATIVA MDF 58", m_AtivaMDF58, v); }
void TConfig::setAtivaCTEOS67(bool v) { gravaConfigBool("ATIVA CTEOS 67", m_AtivaCTEOS67, v); }
void TConfig::setManterPadraoEmissao65(bool v) { gravaConfigBool("MANTER_PADRAO_EMISSAO_65", m_ManterPadraoEmissao65, v); }
void TConfig::setManterPadraoSemEmissao(bool v) { gravaConfigBool("MANTER_PADRAO_SEM_EMISSAO", m_ManterPadraoSemEmissao, v); }
void TConfig::setExibeMensagemDeclaracaoDividaCupomVendaPrazo(bool v) { gravaConfigBool("MENSAGEM_CUPOM_RECONHECE_DIVIDA", m_ExibeMensagemDeclaracaoDividaCupomVendaPrazo, v); }

void TConfig::setMostrarMesas(bool v)
{
    // The one key stored even when the value equals the held one but has no row.
    if (v == m_MostrarMesas && ExisteConfig(QStringLiteral("MOSTRAR_MESAS")))
        return;
    gravaDeclarada(CatalogoConfig::LocalBanco, "MOSTRAR_MESAS", BoolParaConfig(v));
    m_MostrarMesas = v;
}

// --- Document counters -----------------------------------------------------------

int TConfig::leNumero(Contador &c) const
{
    if (!ModoRede())
        return c.atual;
    // Another terminal may have issued since the load: read the counter again.
    QString guardado;
    dataModulo()->LeConfig(QString::fromLatin1(c.campo), guardado);
    int n = 0;
    if (!inteiroEstrito(guardado, n))
        throw EQVConfig(QStringLiteral("O número atual de %1 gravado no banco (\"%2\") não é um número válido.")
                            .arg(QString::fromLatin1(c.campo), guardado));
    c.visto = guardado;
    return n;
}

int TConfig::NumeroNotaFiscal55() const { return leNumero(m_NumeroNotaFiscal55); }
int TConfig::NumeroNotaFiscal65() const { return leNumero(m_NumeroNotaFiscal65); }
int TConfig::NumeroCTE() const { return leNumero(m_NumeroCTE); }
int TConfig::NumeroCTEOS() const { return leNumero(m_NumeroCTEOS); }
int TConfig::NumeroMDF() const { return leNumero(m_NumeroMDF); }

void TConfig::gravaNumero(Contador &c, int novo)
{
    if (novo == c.atual)
        return;
    const QString campo = QString::fromLatin1(c.campo);
    TDataModulo *dm = dataModulo();
    // The conditional write and, when there is no counter row yet, its first
    // row are written together or not at all.
    TGuardaTransacao guarda(dm->Transacao());
    // Written only over the value this object last saw, so a counter that
    // another terminal moved meanwhile is never rolled back.
    const int64_t afetadas =
        dm->Comando(QStringLiteral("UPDATE CONFIG SET VALOR = :NOVO WHERE CAMPO = :CAMPO AND VALOR = :VISTO"),
                    {{QStringLiteral("NOVO"), QString::number(novo)},
                     {QStringLiteral("CAMPO"), campo},
                     {QStringLiteral("VISTO"), c.visto.trimmed()}})
            .linhasAfetadas();
    if (afetadas == 0) {
        if (ExisteConfig(campo)) {
            const QString agora = LeConfig(campo);
            // Nothing was written: a caller's own work stays as it is.
            guarda.commit();
            throw EQVConfig(QStringLiteral("O número de %1 foi alterado em outro terminal (agora %2) e não foi "
                                           "gravado. Confira o número e tente de novo.")
                                .arg(campo, agora));
        }
        gravaDeclarada(CatalogoConfig::LocalBanco, c.campo, QString::number(novo));
    }
    guarda.commit();
    c.atual = novo;
    c.visto = QString::number(novo);
}

void TConfig::setNumeroNotaFiscal55(int v) { gravaNumero(m_NumeroNotaFiscal55, v); }
void TConfig::setNumeroNotaFiscal65(int v) { gravaNumero(m_NumeroNotaFiscal65, v); }
void TConfig::setNumeroCTE(int v) { gravaNumero(m_NumeroCTE, v); }
void TConfig::setNumeroCTEOS(int v) { gravaNumero(m_NumeroCTEOS, v); }
void TConfig::setNumeroMDF(int v) { gravaNumero(m_NumeroMDF, v); }

namespace {
// How long a reservation keeps retrying after conflicts with other terminals.
constexpr qint64 TempoMaximoReserva = 30000; // ms
} // namespace

int TConfig::reservaNumero(Contador &c, bool confirma)
{
    const QString campo = QString::fromLatin1(c.campo);
    TDataModulo *dm = dataModulo();
    TFbTransacao &transacao = dm->Transacao();
    // With `confirma` the reservation is a piece of work of its own (inside a
    // caller's guard it joins that guard). Without it, it belongs to the
    // caller's transaction and nothing here commits or rolls back: a conflict
    // undoes only the reservation, back to its savepoint, never what the caller
    // wrote before.
    std::optional<TGuardaTransacao> guarda;
    if (confirma)
        guarda.emplace(transacao);
    static const QString ponto = QStringLiteral("RESERVA_NUMERO");
    bool criado = false;
    // A conflict means another terminal has just taken a number and finished,
    // so every retry follows real progress elsewhere. Under a busy counter one
    // terminal can lose several races in a row: it keeps trying for a while
    // instead of giving up after a fixed count.
    QElapsedTimer tempo;
    tempo.start();
    for (;;) {
        try {
            transacao.criaPontoSalvamento(ponto);
            try {
                // One statement takes the number and advances the counter; the row
                // stays locked until the commit, so no other terminal can take the
                // same number: it waits, and takes the next one once this
                // transaction ends.
                TFbQuery &q = dm->Query();
                q.fecha();
                q.setSQL(QStringLiteral(
                    "UPDATE CONFIG SET VALOR = CAST(CAST(VALOR AS INTEGER) + 1 AS VARCHAR(128)) "
                    "WHERE CAMPO = :CAMPO RETURNING OLD.VALOR AS ANTERIOR, NEW.VALOR AS PROXIMO"));
                q.setParam(QStringLiteral("CAMPO"), campo);
                q.executa();
                if (q.vazio() || q.campo(QStringLiteral("ANTERIOR")).ehNulo()) {
                    if (criado)
                        throw EQVConfig(QStringLiteral("O contador %1 não existe no banco.").arg(campo));
                    // No counter row yet: store the held number and take it, in
                    // the same transaction (a commit here would commit the
                    // caller's work too).
                    q.fecha();
                    q.setSQL(QStringLiteral("UPDATE OR INSERT INTO CONFIG (CAMPO, VALOR) VALUES (:CAMPO, :VALOR) "
                                            "MATCHING (CAMPO)"));
                    q.setParam(QStringLiteral("CAMPO"), campo);
                    q.setParam(QStringLiteral("VALOR"), QString::number(std::max(c.atual, 1)));
                    q.executa();
                    transacao.liberaPontoSalvamento(ponto);
                    criado = true;
                    continue;
                }
                const QString anterior = q.campo(QStringLiteral("ANTERIOR")).asString().trimmed();
                const QString proximo = q.campo(QStringLiteral("PROXIMO")).asString().trimmed();
                int numero = 0, seguinte = 0;
                if (!inteiroEstrito(anterior, numero) || !inteiroEstrito(proximo, seguinte))
                    throw EQVConfig(QStringLiteral("O número atual de %1 gravado no banco (\"%2\") não é um número válido.")
                                        .arg(campo, anterior));
                transacao.liberaPontoSalvamento(ponto);
                if (guarda)
                    guarda->commit();
                c.atual = seguinte;
                c.visto = proximo;
                return numero;
            } catch (...) {
                // Only the reservation is undone; the caller's rows stay.
                try {
                    transacao.voltaAoPontoSalvamento(ponto);
                    transacao.liberaPontoSalvamento(ponto);
                } catch (const ErroBanco &) {
                    // The connection is gone: the caller's transaction is lost
                    // anyway, and the original error says why.
                }
                throw;
            }
        } catch (const ErroBanco &e) {
            // Another terminal held the counter and has finished: the next try
            // sees its number. Each try waits for the lock by itself.
            if (e.conflito() && tempo.elapsed() < TempoMaximoReserva)
                continue;
            throw EQVConfig(QStringLiteral("Não foi possível reservar o próximo número de %1!\r%2")
                                .arg(campo, e.mensagem()));
        }
    }
}

int TConfig::ReservaNumeroNotaFiscal55(bool confirma) { return reservaNumero(m_NumeroNotaFiscal55, confirma); }
int TConfig::ReservaNumeroNotaFiscal65(bool confirma) { return reservaNumero(m_NumeroNotaFiscal65, confirma); }
int TConfig::ReservaNumeroCTE(bool confirma) { return reservaNumero(m_NumeroCTE, confirma); }
int TConfig::ReservaNumeroCTEOS(bool confirma) { return reservaNumero(m_NumeroCTEOS, confirma); }
int TConfig::ReservaNumeroMDF(bool confirma) { return reservaNumero(m_NumeroMDF, confirma); }
