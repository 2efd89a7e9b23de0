#include "masterdata/libProdutos.h"

#include "app/QVBase.h"
#include "masterdata/Interno.h"

#include <vector>

using namespace Cadastros;

namespace {

enum class Forma { Texto, Inteiro, Moeda, Logico, Data };

// One column of a write: its value and how the audit row writes it.
struct Campo {
    const char *coluna;
    Forma forma;
    Valor valor;
};

QDate dataOuZero(const Valor &v)
{
    const QDate d = v.asDate();
    return d.isValid() ? d : TProduto::DataZero();
}

QString textoAuditoria(Forma forma, const Valor &v)
{
    switch (forma) {
    case Forma::Texto: return v.asString();
    case Forma::Inteiro: return QString::number(v.asInt64());
    case Forma::Moeda: return TProduto::TextoMoeda(v.asCurrency());
    case Forma::Logico: return TQVBase::BoolParaTexto(v.asBoolean());
    case Forma::Data: return dataOuZero(v).toString(QStringLiteral("dd/MM/yyyy"));
    }
    return QString();
}

// Reads one row of `colunas` (empty values when there is none).
QList<Valor> leAntigos(const QString &sql, const TParametros &params, const std::vector<Campo> &campos)
{
    TFbQuery &q = db().Consulta(sql, params);
    QList<Valor> r;
    for (const Campo &c : campos)
        r.append(q.eof() ? Valor() : q.campo(QString::fromLatin1(c.coluna)));
    return r;
}

void audita(const QString &identificacao, const QString &tabela, const std::vector<Campo> &campos,
            const QList<Valor> &antigos)
{
    for (size_t i = 0; i < campos.size(); ++i) {
        const Campo &c = campos[i];
        db().RegistraAlteracao(identificacao, tabela, QString::fromLatin1(c.coluna),
                               textoAuditoria(c.forma, antigos.value(int(i))), textoAuditoria(c.forma, c.valor));
    }
}

QString lista(const std::vector<Campo> &campos, const QString &prefixo)
{
    QStringList l;
    for (const Campo &c : campos)
        l << prefixo + QString::fromLatin1(c.coluna);
    return l.join(QStringLiteral(", "));
}

TParametros parametros(const std::vector<Campo> &campos)
{
    TParametros p;
    for (const Campo &c : campos)
        p.append({QString::fromLatin1(c.coluna), c.valor});
    return p;
}

} // namespace

TProduto::TProduto()
    : CATALOGO_INI(DataZero()), CATALOGO_FIM(DataZero()), FABRICA(DataZero()), VALIDADE(DataZero()),
      INICIO(DataZero()), FIM(DataZero())
{
}

QString TProduto::TextoMoeda(Currency valor)
{
    QString t = valor.format(4, false);
    if (t.contains(QLatin1Char(','))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char(',')))
            t.chop(1);
    }
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// ---------------------------------------------------------------- record

bool TProduto::Carrega()
{
    bool achou = false;
    try {
        TFbQuery &q = db().Consulta(QStringLiteral(
            "SELECT ID_GRUPO, ID_FORNECEDOR, CPROD, CBARRA, CBARRATRIB, CEAN, CEANTRIB, XPROD, NCM, INFADPROD, CEST, "
            "UCOM, UTRIB, QTRIB, CUSTO, LUCRO, VENDA, ESTOQUE, MINIMO, BALANCA, ORIGEM, VALOR_PROMO, CATALOG, "
            "CATALOG_INI, CATALOG_FIM FROM PRODUTOS WHERE ID = :ID"),
            {{QStringLiteral("ID"), ID}});
        achou = !q.eof();
        auto s = [&](const char *c) { return q.campo(QString::fromLatin1(c)).asString(); };
        auto m = [&](const char *c) { return q.campo(QString::fromLatin1(c)).asCurrency(); };
        ID_GRUPO = q.campo(QStringLiteral("ID_GRUPO")).asInteger();
        ID_FORNECEDOR = q.campo(QStringLiteral("ID_FORNECEDOR")).asInteger();
        CPROD = s("CPROD"); CBARRA = s("CBARRA"); CBARRATRIB = s("CBARRATRIB"); CEAN = s("CEAN");
        CEANTRIB = s("CEANTRIB"); XPROD = s("XPROD"); NCM = s("NCM"); INFADPROD = s("INFADPROD");
        CEST = s("CEST"); UCOM = s("UCOM"); UTRIB = s("UTRIB");
        QTRIB = m("QTRIB"); CUSTO = m("CUSTO"); LUCRO = m("LUCRO"); VENDA = m("VENDA");
        ESTOQUE = m("ESTOQUE"); MINIMO = m("MINIMO");
        BALANCA = q.campo(QStringLiteral("BALANCA")).asBoolean();
        ORIGEM = q.campo(QStringLiteral("ORIGEM")).asInteger();
        VALOR_PROMO = m("VALOR_PROMO");
        CATALOGO = q.campo(QStringLiteral("CATALOG")).asBoolean();
        CATALOGO_INI = dataOuZero(q.campo(QStringLiteral("CATALOG_INI")));
        CATALOGO_FIM = dataOuZero(q.campo(QStringLiteral("CATALOG_FIM")));
    } catch (const std::exception &e) {
        falha(QStringLiteral("Erro ao carregar produto!"), e);
    }
    try {
        TFbQuery &q = db().Consulta(
            QStringLiteral("SELECT FABRICA, VALIDADE, LOTE FROM PRODUTOS_OUTROS WHERE ID_PRODUTO = :ID"),
            {{QStringLiteral("ID"), ID}});
        FABRICA = dataOuZero(q.campo(QStringLiteral("FABRICA")));
        VALIDADE = dataOuZero(q.campo(QStringLiteral("VALIDADE")));
        LOTE = q.campo(QStringLiteral("LOTE")).asString();
    } catch (const std::exception &e) {
        falha(QStringLiteral("Erro ao burcar produtos outros!"), e);
    }
    return achou;
}

void TProduto::Salva()
{
    if (Acao != acNovo && Acao != acEditar)
        throw ErroBanco(QStringLiteral("Erro ao salvar produto!\rAção inválida."));
    const bool edita = Acao == acEditar;
    const QString ident = QStringLiteral("Produto ID: ") + QString::number(ID) + QStringLiteral(", Código: ") + CPROD
                          + QStringLiteral(", Descrição: ") + XPROD;
    const TParametros par = {{QStringLiteral("NCM"), NCM}, {QStringLiteral("CEST"), CEST}};

    const std::vector<Campo> trib = {
        {"NCM", Forma::Texto, NCM}, {"CEST", Forma::Texto, CEST}, {"CBENEF", Forma::Texto, CBENEF},
        {"CFOP", Forma::Texto, CFOP}, {"ICMS_CST", Forma::Inteiro, ICMS_CST},
        {"ICMS_PORCENT", Forma::Moeda, ICMS_PORCENT}, {"IPI_CST", Forma::Inteiro, IPI_CST},
        {"IPI_PORCENT", Forma::Moeda, IPI_PORCENT}, {"PIS_CST", Forma::Inteiro, PIS_CST},
        {"PIS_PORCENT", Forma::Moeda, PIS_PORCENT}, {"COFINS_CST", Forma::Inteiro, COFINS_CST},
        {"COFINS_PORCENT", Forma::Moeda, COFINS_PORCENT}, {"ADREMICMSRET", Forma::Moeda, ADREMICMSRET},
        {"ICMS_PRED", Forma::Moeda, ICMS_PRED}, {"PIS_COFINS_PRED", Forma::Moeda, PIS_COFINS_PRED}};
    const std::vector<Campo> comb = {
        {"NCM", Forma::Texto, NCM}, {"CEST", Forma::Texto, CEST}, {"CPRODANP", Forma::Inteiro, CPRODANP},
        {"DESCANP", Forma::Texto, DESCANP}, {"PGLP", Forma::Moeda, PGLP}, {"PGNN", Forma::Moeda, PGNN},
        {"PGNI", Forma::Moeda, PGNI}, {"VPART", Forma::Moeda, VPART}, {"CODIF", Forma::Texto, CODIF},
        {"QTEMP", Forma::Moeda, QTEMP}, {"QBCPROD", Forma::Moeda, QBCPROD}, {"VALIQPROD", Forma::Moeda, VALIQPROD},
        {"VCIDE", Forma::Moeda, VCIDE}, {"UFCONS", Forma::Texto, UFCONS}};
    const std::vector<Campo> prod = {
        {"ID_GRUPO", Forma::Inteiro, ID_GRUPO}, {"ID_FORNECEDOR", Forma::Inteiro, ID_FORNECEDOR},
        {"CPROD", Forma::Texto, CPROD}, {"CBARRA", Forma::Texto, CBARRA}, {"CBARRATRIB", Forma::Texto, CBARRATRIB},
        {"CEAN", Forma::Texto, CEAN}, {"CEANTRIB", Forma::Texto, CEANTRIB}, {"XPROD", Forma::Texto, XPROD},
        {"INFADPROD", Forma::Texto, INFADPROD}, {"NCM", Forma::Texto, NCM}, {"CEST", Forma::Texto, CEST},
        {"UCOM", Forma::Texto, UCOM}, {"UTRIB", Forma::Texto, UTRIB}, {"QTRIB", Forma::Moeda, QTRIB},
        {"CUSTO", Forma::Moeda, CUSTO}, {"LUCRO", Forma::Moeda, LUCRO}, {"VENDA", Forma::Moeda, VENDA},
        {"ESTOQUE", Forma::Moeda, ESTOQUE}, {"MINIMO", Forma::Moeda, MINIMO}, {"BALANCA", Forma::Logico, BALANCA},
        {"ORIGEM", Forma::Inteiro, ORIGEM}, {"VALOR_PROMO", Forma::Moeda, VALOR_PROMO},
        {"CATALOG", Forma::Logico, CATALOGO}, {"CATALOG_INI", Forma::Data, CATALOGO_INI},
        {"CATALOG_FIM", Forma::Data, CATALOGO_FIM}};
    const std::vector<Campo> outros = {
        {"FABRICA", Forma::Data, FABRICA}, {"VALIDADE", Forma::Data, VALIDADE}, {"LOTE", Forma::Texto, LOTE}};

    // Tax rule, fuel data, product, other data and their audit rows: all or nothing.
    TGuardaTransacao guarda(db().Transacao());
    QList<Valor> antigos;
    auto passo = [](const QString &msg, auto &&f) {
        try {
            f();
        } catch (const std::exception &e) {
            falha(msg, e);
        }
    };

    if (edita)
        passo(QStringLiteral("Erro pegar dados das tributações antigos!"), [&] {
            antigos = leAntigos(QStringLiteral("SELECT ") + lista(trib, QString())
                                    + QStringLiteral(" FROM PRODUTOS_TRIB WHERE NCM = :NCM AND CEST = :CEST"),
                                par, trib);
        });
    passo(QStringLiteral("Erro ao salvar tributações do produto!"), [&] {
        db().Comando(QStringLiteral("UPDATE OR INSERT INTO PRODUTOS_TRIB (") + lista(trib, QString())
                         + QStringLiteral(") VALUES (") + lista(trib, QStringLiteral(":"))
                         + QStringLiteral(") MATCHING (NCM, CEST)"),
                     parametros(trib));
    });
    if (edita)
        audita(ident, QStringLiteral("PRODUTOS_TRIB"), trib, antigos);

    if (edita)
        passo(QStringLiteral("Erro pegar dados dos combustiveis antigos!"), [&] {
            antigos = leAntigos(QStringLiteral("SELECT ") + lista(comb, QString())
                                    + QStringLiteral(" FROM PRODUTOS_COMB WHERE NCM = :NCM AND CEST = :CEST"),
                                par, comb);
        });
    passo(QStringLiteral("Erro ao salvar combustivel do produto!"), [&] {
        db().Comando(QStringLiteral("UPDATE OR INSERT INTO PRODUTOS_COMB (") + lista(comb, QString())
                         + QStringLiteral(") VALUES (") + lista(comb, QStringLiteral(":"))
                         + QStringLiteral(") MATCHING (NCM, CEST)"),
                     parametros(comb));
    });
    if (edita)
        audita(ident, QStringLiteral("PRODUTOS_COMB"), comb, antigos);

    if (edita)
        passo(QStringLiteral("Erro pegar dados do produto antigos!"), [&] {
            antigos = leAntigos(QStringLiteral("SELECT ") + lista(prod, QString())
                                    + QStringLiteral(" FROM PRODUTOS WHERE ID = :ID"),
                                {{QStringLiteral("ID"), ID}}, prod);
        });
    passo(QStringLiteral("Erro ao salvar produto!"), [&] {
        TParametros p = parametros(prod);
        if (edita) {
            QStringList sets;
            for (const Campo &c : prod)
                sets << QString::fromLatin1(c.coluna) + QStringLiteral(" = :") + QString::fromLatin1(c.coluna);
            p.append({QStringLiteral("ID"), ID});
            TFbQuery &q = db().Comando(QStringLiteral("UPDATE PRODUTOS SET ") + sets.join(QStringLiteral(", "))
                                           + QStringLiteral(", DATA_ALTERACAO = CURRENT_DATE, "
                                                            "HORA_ALTERACAO = CURRENT_TIME WHERE ID = :ID"),
                                       p);
            if (q.linhasAfetadas() != 1)
                throw ErroBanco(QStringLiteral("Produto ID ") + QString::number(ID) + QStringLiteral(" não existe."));
        } else {
            TFbQuery &q = db().Comando(
                QStringLiteral("INSERT INTO PRODUTOS (") + lista(prod, QString())
                    + QStringLiteral(", DATA_CADASTRO, HORA_CADASTRO, DATA_ALTERACAO, HORA_ALTERACAO, ATIVO) VALUES (")
                    + lista(prod, QStringLiteral(":"))
                    + QStringLiteral(", CURRENT_DATE, CURRENT_TIME, CURRENT_DATE, CURRENT_TIME, TRUE) RETURNING ID"),
                p);
            ID = q.campo(QStringLiteral("ID")).asInteger();
        }
    });
    if (edita)
        audita(ident, QStringLiteral("PRODUTOS"), prod, antigos);

    if (edita)
        passo(QStringLiteral("Erro ao buscar dados produtos outros antigo!"), [&] {
            antigos = leAntigos(
                QStringLiteral("SELECT FABRICA, VALIDADE, LOTE FROM PRODUTOS_OUTROS WHERE ID_PRODUTO = :ID"),
                {{QStringLiteral("ID"), ID}}, outros);
        });
    passo(QStringLiteral("Erro ao salvar produtos outros!"), [&] {
        db().Comando(QStringLiteral("UPDATE OR INSERT INTO PRODUTOS_OUTROS (ID_PRODUTO, FABRICA, VALIDADE, LOTE) "
                                    "VALUES (:ID_PRODUTO, :FABRICA, :VALIDADE, :LOTE) MATCHING (ID_PRODUTO)"),
                     {{QStringLiteral("ID_PRODUTO"), ID},
                      {QStringLiteral("FABRICA"), FABRICA},
                      {QStringLiteral("VALIDADE"), VALIDADE},
                      {QStringLiteral("LOTE"), LOTE.trimmed()}});
    });
    if (edita) {
        // the stored batch is trimmed: compare with what is stored
        std::vector<Campo> novos = outros;
        novos[2].valor = LOTE.trimmed();
        audita(ident, QStringLiteral("PRODUTOS_OUTROS"), novos, antigos);
    }
    guarda.commit();

    if (!edita && TQVBase::TextoParaBool(db().LeConfig(QStringLiteral("GERA_ETIQUETA_AUTO")))) {
        QTD_REG = int(ESTOQUE.toInt64());
        const int idProduto = ID;
        AdicionaEtiqueta();
        ID = idProduto;
    }
}

void TProduto::GeraCodigo(const QString &codigo, bool balanca, QString &resultado)
{
    if (!codigo.trimmed().isEmpty())
        return;
    TFbQuery &q = db().Consulta(QStringLiteral("SELECT MAX(ID) M FROM PRODUTOS"));
    qint64 n = q.campo(QStringLiteral("M")).asInt64();
    if (n == 0)
        n = 1;
    QString candidato;
    for (;;) {
        candidato = QString::number(n);
        if (balanca)
            candidato = candidato.rightJustified(4, QLatin1Char('0'));
        else if (candidato.size() == 4)
            candidato.prepend(QLatin1Char('0'));
        TFbQuery &c = db().Consulta(QStringLiteral("SELECT COUNT(ID) Q FROM PRODUTOS WHERE CPROD = :CPROD"),
                                    {{QStringLiteral("CPROD"), candidato}});
        ++n;
        if (c.campo(QStringLiteral("Q")).asInteger() == 0)
            break;
    }
    resultado = candidato;
}

bool TProduto::ValorJaExiste(const QString &tabela, const QString &coluna, TAcao acao, int id, const QString &valor)
{
    return db().ValorJaExiste(tabela, coluna, valor, id, acao);
}

void TProduto::AtivaDesativa(int id, bool ativo)
{
    db().AtivaDesativaRegistro(QStringLiteral("PRODUTOS"), id, ativo);
}

// ---------------------------------------------------------------- tax and fuel rules

bool TProduto::CarregaTributacao()
{
    try {
        TFbQuery &q = db().Consulta(
            QStringLiteral("SELECT T.CBENEF, T.CFOP, T.ICMS_CST, T.ICMS_PORCENT, T.IPI_CST, T.IPI_PORCENT, T.PIS_CST, "
                           "T.PIS_PORCENT, T.COFINS_CST, T.COFINS_PORCENT, T.ADREMICMSRET, T.ICMS_PRED, "
                           "T.PIS_COFINS_PRED FROM PRODUTOS_TRIB T WHERE (T.NCM = :NCM AND T.CEST = :CEST)"),
            {{QStringLiteral("NCM"), NCM}, {QStringLiteral("CEST"), CEST}});
        auto m = [&](const char *c) { return q.campo(QString::fromLatin1(c)).asCurrency(); };
        auto i = [&](const char *c) { return q.campo(QString::fromLatin1(c)).asInteger(); };
        CBENEF = q.campo(QStringLiteral("CBENEF")).asString();
        CFOP = q.campo(QStringLiteral("CFOP")).asString();
        ICMS_CST = i("ICMS_CST"); ICMS_PORCENT = m("ICMS_PORCENT");
        IPI_CST = i("IPI_CST"); IPI_PORCENT = m("IPI_PORCENT");
        PIS_CST = i("PIS_CST"); PIS_PORCENT = m("PIS_PORCENT");
        COFINS_CST = i("COFINS_CST"); COFINS_PORCENT = m("COFINS_PORCENT");
        ADREMICMSRET = m("ADREMICMSRET"); ICMS_PRED = m("ICMS_PRED"); PIS_COFINS_PRED = m("PIS_COFINS_PRED");
        return !q.eof();
    } catch (const std::exception &e) {
        falha(QStringLiteral("Erro carregar tributações!"), e);
    }
}

bool TProduto::CarregaCombustivel()
{
    try {
        TFbQuery &q = db().Consulta(
            QStringLiteral("SELECT C.CPRODANP, C.DESCANP, C.PGLP, C.PGNN, C.PGNI, C.VPART, C.CODIF, C.QTEMP, "
                           "C.QBCPROD, C.VALIQPROD, C.VCIDE, C.UFCONS FROM PRODUTOS_COMB C "
                           "WHERE C.NCM = :NCM AND C.CEST = :CEST"),
            {{QStringLiteral("NCM"), NCM}, {QStringLiteral("CEST"), CEST}});
        auto m = [&](const char *c) { return q.campo(QString::fromLatin1(c)).asCurrency(); };
        CPRODANP = q.campo(QStringLiteral("CPRODANP")).asInteger();
        DESCANP = q.campo(QStringLiteral("DESCANP")).asString();
        PGLP = m("PGLP"); PGNN = m("PGNN"); PGNI = m("PGNI"); VPART = m("VPART");
        CODIF = q.campo(QStringLiteral("CODIF")).asString();
        QTEMP = m("QTEMP"); QBCPROD = m("QBCPROD"); VALIQPROD = m("VALIQPROD"); VCIDE = m("VCIDE");
        UFCONS = q.campo(QStringLiteral("UFCONS")).asString();
        return !q.eof();
    } catch (const std::exception &e) {
        falha(QStringLiteral("Erro carregar combustível!"), e);
    }
}

TItensCombo TProduto::ListaUFs() { return db().ListaUFs(); }
TItensCombo TProduto::ListaMunicipios(const QString &uf) { return db().ListaMunicipios(uf); }
TItensCombo TProduto::ListaCFOPs() { return db().ListaCFOPs(); }

TItensCombo TProduto::ListaOrigens()
{
    const char *textos[] = {"0 - Nacional", "1 - Estrangeira", "2 - Estrangeira", "3 - Nacional - Entre 40% à 70%",
                            "4 - Nacional", "5 - Nacional - Menor que 40%", "6 - Estrangeira", "7 - Estrangeira",
                            "8 - Nacional - Maior que 70%"};
    TItensCombo r;
    for (int i = 0; i < 9; ++i)
        r.append({QString::fromUtf8(textos[i]), i});
    return r;
}

QStringList TProduto::ListaCSTICMS()
{
    return QStringList{QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
                       QStringLiteral("40"), QStringLiteral("41"), QStringLiteral("50"), QStringLiteral("51"),
                       QStringLiteral("60"), QStringLiteral("61"), QStringLiteral("70"), QStringLiteral("90"),
                       QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("201"),
                       QStringLiteral("202"), QStringLiteral("203"), QStringLiteral("300"), QStringLiteral("400"),
                       QStringLiteral("500"), QStringLiteral("900")};
}

QStringList TProduto::ListaCSTIPI()
{
    return QStringList{QString(), QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"),
                       QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("49"),
                       QStringLiteral("50"), QStringLiteral("51"), QStringLiteral("52"), QStringLiteral("53"),
                       QStringLiteral("54"), QStringLiteral("55"), QStringLiteral("99")};
}

QStringList TProduto::ListaCSTPIS()
{
    QStringList r;
    auto faixa = [&](int a, int b) {
        for (int i = a; i <= b; ++i)
            r << QString::number(i).rightJustified(2, QLatin1Char('0'));
    };
    faixa(1, 9);
    faixa(49, 56);
    faixa(60, 67);
    faixa(70, 75);
    faixa(98, 99);
    return r;
}

QStringList TProduto::ListaCSTCOFINS() { return ListaCSTPIS(); }

QStringList TProduto::ListaCBENEF()
{
    QStringList r{QString()};
    TFbQuery &q = db().Consulta(QStringLiteral("SELECT COD FROM CBENEF"));
    for (q.primeiro(); !q.eof(); q.proximo())
        r << q.campo(QStringLiteral("COD")).asString();
    return r;
}

TItensCombo TProduto::ListaANP()
{
    TItensCombo r{{QString(), 0}};
    TFbQuery &q = db().Consulta(QStringLiteral("SELECT COD, DESCR FROM ANP"));
    for (q.primeiro(); !q.eof(); q.proximo())
        r.append({QString::number(q.campo(QStringLiteral("COD")).asInteger()), q.campo(QStringLiteral("COD")).asInteger()});
    return r;
}

namespace {
QString codigoNCM(const QString &ncm)
{
    return Cadastros::digitos(ncm, 8);
}
} // namespace

bool TProduto::NCMValido(const QString &ncm)
{
    const QString cod = codigoNCM(ncm);
    if (cod.isEmpty())
        return false;
    TFbQuery &q = db().Consulta(QStringLiteral("SELECT COUNT(COD) T FROM NCM WHERE COD = :COD"),
                                {{QStringLiteral("COD"), cod}});
    return q.campo(QStringLiteral("T")).asInteger() > 0;
}

void TProduto::DescricaoNCM(const QString &ncm, QString &descricao)
{
    TFbQuery &q = db().Consulta(QStringLiteral("SELECT DESCR FROM NCM WHERE COD = :COD"),
                                {{QStringLiteral("COD"), codigoNCM(ncm)}});
    descricao = q.campo(QStringLiteral("DESCR")).asString();
}

void TProduto::DescricaoCEST(const QString &cest, QString &descricao)
{
    try {
        TFbQuery &q = db().Consulta(QStringLiteral("SELECT DESCR FROM CEST_ST WHERE COD = :COD"),
                                    {{QStringLiteral("COD"), cest.trimmed()}});
        descricao = q.campo(QStringLiteral("DESCR")).asString();
    } catch (const std::exception &e) {
        falha(QStringLiteral("Erro ao buscar descrição do CEST!"), e);
    }
}

void TProduto::DescricaoANP(int codigo, QString &descricao)
{
    try {
        TFbQuery &q = db().Consulta(QStringLiteral("SELECT DESCR FROM ANP WHERE COD = :COD"),
                                    {{QStringLiteral("COD"), codigo}});
        descricao = q.campo(QStringLiteral("DESCR")).asString();
    } catch (const std::exception &e) {
        falha(QStringLiteral("Erro ao buscar descrição do ANP!"), e);
    }
}

void TProduto::DescricaoCFOP(int codigo, QString &descricao)
{
    TFbQuery &q = db().Consulta(QStringLiteral("SELECT DESCR FROM CFOP WHERE COD = :COD"),
                                {{QStringLiteral("COD"), codigo}});
    descricao = q.campo(QStringLiteral("DESCR")).asString();
}


void TProduto::BuscaNCM(TMemDataset &dados)
{
    copia(dados, QStringLiteral("SELECT COD, DESCR FROM NCM"), QStringLiteral("Erro ao listar NCMs!"));
}

void TProduto::BuscaCEST(TMemDataset &dados)
{
    copia(dados, QStringLiteral("SELECT P.NCM, P.CEST FROM PRODUTOS P GROUP BY 1, 2"),
          QStringLiteral("Erro ao listar CESTs!"));
}

void TProduto::BuscaCBENEF(TMemDataset &dados)
{
    copia(dados, QStringLiteral("SELECT C.COD, C.CSTS FROM CBENEF C"), QStringLiteral("Erro ao listar CBENEFs!"));
}

void TProduto::BuscaANP(TMemDataset &dados)
{
    copia(dados, QStringLiteral("SELECT CAST(COD AS VARCHAR(9)) COD, DESCR FROM ANP"),
          QStringLiteral("Erro ao listar ANPs!"));
}
