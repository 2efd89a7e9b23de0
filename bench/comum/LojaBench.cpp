/*
 * Provides databases of a store with years of sales, too slow to make for every run and therefore
 * kept on disk between runs. abre hands out one LojaBench per size and makes it the current one
 * through the globals DataModulo and Config. The constructor reuses the kept database when its
 * marker file is valid and otherwise has cria generate it, with the rows dated back from hoje.
 * Generation is arithmetic on the row number, with no randomness, so the same size and date give
 * the same rows.
 */
#include "LojaBench.h"

#include "app/libConfig.h"
#include "database/Tabelas.h"
#include "platform/sql/FbQuery.h"
#include "platform/core/Literais.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <map>

#ifndef TROVEX_BENCH_DADOS
#error "TROVEX_BENCH_DADOS names the folder the benchmark databases are kept in"
#endif

namespace {

// Changes whenever the generator makes other rows: an older database is made again.
constexpr const char *Versao = "loja-2";

// Used both to fill the catalogue and to pick the products of the sales, so that each item sold
// refers to an existing product.
constexpr int Produtos = 100000;
constexpr int Balanca = 500;

using ::Literais::S;

// Does not commit: the caller decides where a transaction ends.
void executa(TFbQuery &q, const QString &sql)
{
    q.setSQL(sql);
    q.executa();
}

// Five items of an NFC-e as stored in the document, the same for every note:
// their size is what matters to reading and packing the XML.
QString itensXml()
{
    // The result is pasted into a quoted SQL string, so it must not contain an apostrophe. Each
    // arg call replaces every %1 in the piece, so item 3 has number 3, code 103 and name PRODUTO
    // 3.
    QString x;
    for (int i = 1; i <= 5; ++i)
        x += S("<det nItem=\"%1\"><prod><cProd>10%1</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO %1</xProd>"
               "<NCM>21069090</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>2.50</vUnCom>"
               "<vProd>2.50</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib>"
               "<vUnTrib>2.50</vUnTrib><indTot>1</indTot></prod><imposto><vTotTrib>0.80</vTotTrib><ICMS><ICMSSN102>"
               "<orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISOutr><CST>99</CST><vBC>0.00</vBC>"
               "<pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS><COFINS><COFINSOutr><CST>99</CST><vBC>0.00</vBC>"
               "<pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS></imposto></det>")
                 .arg(i);
    return x;
}

} // namespace

// The first value is also the name of the store's folder. The marker file records only Versao and
// a date, not these figures, so changing one calls for a new Versao as well; otherwise the kept
// database is reused with its old rows.
const LojaBench::Tamanho LojaBench::Jovem{"loja_jovem", 10000, 365, 1000, 365, 1000};
const LojaBench::Tamanho LojaBench::DecimoAno{"loja_decimo_ano", 1000000, 3650, 20000, 1826, 100000};

// Returns the load average of the last minute, or -1 when the system gives none.
double CargaMaquina()
{
    double carga[1] = {0};
    return getloadavg(carga, 1) == 1 ? carga[0] : -1;
}

// Stores are looked up by the address of the size, not by its contents, so callers must pass the
// same lasting object each time; a copy would open the same folder a second time. The globals are
// set on every call, not just the first, because another store may have been current in between.
LojaBench &LojaBench::abre(const Tamanho &t)
{
    static std::map<const Tamanho *, std::unique_ptr<LojaBench>> lojas;
    std::unique_ptr<LojaBench> &l = lojas[&t];
    if (!l)
        l.reset(new LojaBench(t));
    DataModulo = l->dm.get();
    Config = l->config.get();
    return *l;
}

LojaBench::LojaBench(const Tamanho &t)
{
    // the environment names a copy shared by several build folders
    const QString dados = qEnvironmentVariableIsEmpty("TROVEX_BENCH_DADOS")
                              ? QString::fromUtf8(TROVEX_BENCH_DADOS)
                              : qEnvironmentVariable("TROVEX_BENCH_DADOS");
    pasta = QDir(dados).filePath(QString::fromLatin1(t.nome));
    QDir().mkpath(pasta);
    // Has to come before the connection, so that the engine's lock files go to the store's folder.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(QDir(pasta).filePath(S("lock"))));
    ctx.arquivo = QDir(pasta).filePath(S("loja.fdb"));
    ctx.pasta = pasta;
    const QString marca = QDir(pasta).filePath(S("pronto"));

    QFile m(marca);
    // The marker holds the version and the date of creation, such as "loja-2 2025-03-15". Only a
    // matching version with a readable date makes hoje valid. The stored date is used instead of
    // the real one so that the age of the rows, and with it what is overdue or recent, does not
    // shift as the database gets older.
    if (m.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> linha = m.readAll().trimmed().split(' ');
        if (linha.size() == 2 && linha[0] == Versao)
            hoje = QDate::fromString(QString::fromLatin1(linha[1]), Qt::ISODate);
        m.close();
    }
    // Without a valid marker the database is of another version or was left half made, so it is
    // deleted and generated again as of the current date.
    if (!hoje.isValid()) {
        QFile::remove(marca);
        QFile::remove(ctx.arquivo);
        hoje = QDate::currentDate();
    }
    // Must be read before the connection and CriaTabelas below, after which the file exists in any
    // case. A valid marker without its database also ends up here as not ready, and the rows are
    // then made for the marker's date.
    const bool pronto = QFile::exists(ctx.arquivo);
    dm = std::make_unique<TDataModulo>(ctx);
    DataModulo = dm.get();
    // also brings a kept database up to the program's schema
    TTabelas::CriaTabelas(*dm);
    if (!pronto) {
        QElapsedTimer relogio;
        relogio.start();
        cria(t);
        segundosCriacao = double(relogio.elapsed()) / 1000;
        // Written only after cria has returned, so the marker stands for a complete database. A
        // run interrupted earlier leaves none, and the next one starts over.
        if (m.open(QIODevice::WriteOnly)) {
            m.write(QByteArray(Versao) + ' ' + hoje.toString(Qt::ISODate).toLatin1() + '\n');
            m.close();
        }
    }
    bytes = QFileInfo(ctx.arquivo).size();
    // Gives the last full month before hoje: from 15 March, going back 15 days lands on the last
    // day of February, and mes becomes 1 February.
    fimMes = hoje.addDays(-hoje.day());
    mes = QDate(fimMes.year(), fimMes.month(), 1);

    // The file has to be written and closed before TConfig is built on this folder.
    QFile ini(QDir(pasta).filePath(S("Config.ini")));
    if (ini.open(QIODevice::WriteOnly)) {
        ini.write("[CONFIGS]\nTIPO CONEXAO=" + QByteArray::number(int(tcWindowsLocalEmbarcado)) + "\nLOCAL BANCO="
                  + ctx.arquivo.toUtf8() + "\nCAIXA=1\n");
        ini.close();
    }
    config = std::make_unique<TConfig>(pasta);
    config->setDataModulo(dm.get());
    config->Carrega();
    std::fprintf(stderr, "%s: %s, %.0f MB%s\n", t.nome, qPrintable(ctx.arquivo), double(bytes) / 1e6,
                 segundosCriacao > 0 ? qPrintable(S(", feito em %1 s").arg(segundosCriacao, 0, 'f', 1))
                                     : ", já pronto");
}

// Drops the connection but keeps the object, which stays in the map of abre.
void LojaBench::solta()
{
    dm->Desconecta();
}

// Each global is cleared only if it still points to this store, since another one may have become
// current since.
LojaBench::~LojaBench()
{
    if (Config == config.get())
        Config = nullptr;
    if (DataModulo == dm.get())
        DataModulo = nullptr;
}

// Fills an empty schema. The inserts rely on ids being handed out from 1 in order of insertion:
// sales name clients, products and cash openings by computed id instead of looking them up. The
// order of the steps and the empty tables are therefore part of the contract.
void LojaBench::cria(const Tamanho &t)
{
    CatalogoBench::insereCatalogo(*dm, Produtos, Balanca);
    TFbQuery q(&dm->Conexao());
    q.setParamCheck(false);
    // Days are numbered from 0 at inicio to dias - 1, which is the day before hoje.
    const QDate inicio = hoje.addDays(-t.dias);
    const int inicioAberturas = t.dias - t.diasAberturas; // day number of the first cash opening

    // Clients 2..clientes+1 (1 is the walk-in consumer).
    executa(q, S("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                 "INSERT INTO CLIENTES (INDIEDEST, CPF, RAZAO, FANTASIA, LOGRADOURO, NUMERO, BAIRRO, COD_MUNIC, "
                 "MUNICIPIO, UF, CEP, DATA_CADASTRO, TEL1, LIMITE, ATIVO) VALUES (9, LPAD(:I, 11, '0'), "
                 "'CLIENTE ' || :I, '', 'RUA ' || MOD(:I, 300), :I, 'CENTRO', 4106902, 'CURITIBA', 'PR', 80000000, "
                 "CAST('%2' AS DATE), '41' || LPAD(:I, 8, '0'), 500, TRUE); I = I + 1; END END")
                   .arg(t.clientes)
                   .arg(inicio.toString(Qt::ISODate)));
    // One cash opening a day, closed, ids 1.. from the first day with one.
    executa(q, S("EXECUTE BLOCK AS DECLARE D INTEGER = %1; DECLARE DIA DATE; BEGIN WHILE (D < %2) DO BEGIN "
                 "DIA = DATEADD(D DAY TO CAST('%3' AS DATE)); "
                 "INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA, DATA_ABERTURA, HORA_ABERTURA, DATA_FECHAMENTO, "
                 "HORA_FECHAMENTO, TROCO, RECEITAS, DESPESAS, EM_CAIXA, ABERTO) VALUES (1, 1, :DIA, TIME '07:50:00', "
                 ":DIA, TIME '18:10:00', 100, 0, 0, 100, FALSE); D = D + 1; END END")
                   .arg(inicioAberturas)
                   .arg(t.dias)
                   .arg(inicio.toString(Qt::ISODate)));
    // Catalogue, clients and openings are committed before the first sale refers to them.
    dm->Transacao().commit();

    // The sales, in batches of one transaction each. Sale I: day (I-1)*dias/vendas;
    // every 5th to a registered client; every 10th in 3 monthly instalments, paid
    // when due except for every 170th sale; 1 in 200 deleted; an NF for every
    // (vendas/notas)-th, an NF-e for every 5th of those.
    const int cadaNota = t.vendas / t.notas;
    // This is an SQL expression, not finished XML: the quotes and bars join fixed pieces with the
    // block's variables, so the server builds a different document for each note. Renaming a
    // variable in the block below means renaming it here too. The amounts are cast to two decimals
    // because TOTAL carries four.
    const QString xml =
        S("'<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe' || :CH || '\" versao=\"4.00\"><ide><cUF>41</cUF>"
          "<natOp>VENDA</natOp><mod>' || :MD || '</mod><serie>1</serie><nNF>' || :NN || '</nNF><dhEmi>' || :DIA || 'T' "
          "|| SUBSTRING(CAST(:HORA AS VARCHAR(13)) FROM 1 FOR 8) || '-03:00</dhEmi><tpNF>1</tpNF></ide><emit>"
          "<CNPJ>11222333000181</CNPJ><xNome>LOJA DO BENCH LTDA</xNome><enderEmit><xMun>CURITIBA</xMun><UF>PR</UF>"
          "</enderEmit></emit><dest><CPF>' || LPAD(:C, 11, '0') || '</CPF><xNome>CLIENTE ' || :C || '</xNome>"
          "<enderDest><xMun>CURITIBA</xMun><UF>PR</UF></enderDest></dest>%1<total><ICMSTot><vProd>' || "
          "CAST(:TOTAL AS NUMERIC(15,2)) || '</vProd><vNF>' || CAST(:TOTAL AS NUMERIC(15,2)) || '</vNF></ICMSTot>"
          "</total></infNFe></NFe><protNFe><infProt><chNFe>' || :CH || '</chNFe><cStat>100</cStat></infProt>"
          "</protNFe></nfeProc>'")
            .arg(itensXml());
    // A million sales take 20 batches, while 10,000 fit in one.
    constexpr int Lote = 50000;
    // Example for sale 10 of 10,000 over 365 days: day 9 * 365 / 10000 = 0, client 2 + 10 / 5 = 4,
    // three instalments due on days 30, 60 and 90. Its first item is product 1 + 70 = 71 at 1 +
    // 7.1 = 8.10, the price the catalogue formula gives for the same product, times 2 units.
    // Instalment sales always have a registered client, since a multiple of 10 is also one of 5.
    for (int primeira = 1; primeira <= t.vendas; primeira += Lote) {
        // The last batch is cut at the number of sales, so no sale past it is made.
        const int ultima = std::min(t.vendas, primeira + Lote - 1);
        // The day is computed in BIGINT because 999,999 * 3,650 exceeds a 32-bit integer. Days
        // before the first cash opening fall back to opening 1. The third instalment takes the
        // rounding rest: 100.00 splits into 33.33, 33.33 and 33.34. A note is made when MOD(I,
        // cadaNota) is 1, so cadaNota must be at least 2; with 10, sales 1 and 11 get notes 1 and
        // 2. The XML is the last arg, so no later call searches its text for markers, and Qt reads
        // %10 as marker ten.
        executa(q, S("EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE D INTEGER; DECLARE DIA DATE; "
                     "DECLARE HORA TIME; DECLARE V INTEGER; DECLARE K INTEGER; DECLARE P INTEGER; DECLARE C INTEGER; "
                     "DECLARE AB INTEGER; DECLARE PA INTEGER; DECLARE VENC DATE; DECLARE NN INTEGER; "
                     "DECLARE MD INTEGER; DECLARE CH VARCHAR(44); DECLARE TOTAL NUMERIC(15,4); "
                     "DECLARE PRECO NUMERIC(15,4); DECLARE QTD NUMERIC(15,4); DECLARE PARC NUMERIC(15,4); DECLARE TV INTEGER; DECLARE ATV BOOLEAN; DECLARE FP INTEGER; "
                     "DECLARE ABP INTEGER; DECLARE ST INTEGER; "
                     "BEGIN WHILE (I <= %2) DO BEGIN "
                     "D = CAST(I - 1 AS BIGINT) * %3 / %4; "
                     "DIA = DATEADD(D DAY TO CAST('%5' AS DATE)); "
                     "HORA = DATEADD(MOD(I * 37, 36000) SECOND TO TIME '08:00:00'); "
                     "AB = IIF(D >= %6, D - %6 + 1, 1); "
                     "C = IIF(MOD(I, 5) = 0, 2 + MOD(I / 5, %7), 1); TV = IIF(MOD(I, 10) = 0, 2, 1); "
                     "ATV = IIF(MOD(I, 200) = 7, FALSE, TRUE); FP = DECODE(MOD(I, 3), 0, 1, 1, 3, 17); "
                     "INSERT INTO VENDAS (ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, ID_VENDEDOR, ID_ABERTURA_CAIXA, "
                     "NCAIXA, DATA, HORA, ATIVO) VALUES (:C, 1, :TV, 1, :AB, 1, :DIA, :HORA, "
                     ":ATV) RETURNING ID INTO :V; "
                     "TOTAL = 0; K = 0; "
                     "WHILE (K < 5) DO BEGIN "
                     "P = 1 + MOD(I * 7 + K * 7919, %8); PRECO = 1 + MOD(P, 97) / 10.0; QTD = 1 + MOD(I + K, 3); "
                     "INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, DESCONTO) "
                     "VALUES (:V, :P, 1, 'PRODUTO ' || :P, :PRECO, :QTD, 0); "
                     "TOTAL = TOTAL + ROUND(PRECO * QTD, 2); K = K + 1; END "
                     "IF (MOD(I, 10) <> 0) THEN "
                     "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, NCAIXA, "
                     "VALOR, JUROS, TROCO, DATA, HORA, ATIVO) VALUES (:V, :AB, :FP, 1, "
                     "1, :TOTAL, 0, 0, :DIA, :HORA, TRUE); "
                     "ELSE BEGIN K = 1; WHILE (K <= 3) DO BEGIN "
                     "PARC = IIF(K < 3, ROUND(TOTAL / 3, 2), TOTAL - 2 * ROUND(TOTAL / 3, 2)); "
                     "VENC = DATEADD(30 * K DAY TO DIA); "
                     "INSERT INTO PARCELAS (ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, DESCR, VALOR, DATA, HORA, "
                     "VENCIMENTO, ATIVO) VALUES (:V, :C, 1, 1, :K || '/3', :PARC, :DIA, :HORA, :VENC, TRUE) "
                     "RETURNING ID INTO :PA; "
                     "ABP = IIF(D + 30 * K >= %6, D + 30 * K - %6 + 1, 1); "
                     "IF (D + 30 * K < %3 AND MOD(I, 170) <> 0) THEN "
                     "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, NCAIXA, "
                     "ID_PARCELA, VALOR, JUROS, TROCO, DATA, HORA, ATIVO) VALUES (:V, :ABP, "
                     "1, 1, 1, :PA, :PARC, 0, 0, :VENC, :HORA, TRUE); "
                     "K = K + 1; END END "
                     "IF (MOD(I, %9) = 1) THEN BEGIN "
                     "NN = I / %9 + 1; MD = IIF(MOD(NN, 5) = 0, 55, 65); ST = IIF(MOD(NN, 50) = 3, 101, 100); "
                     "CH = '41' || LPAD(:NN, 42, '0'); "
                     "INSERT INTO NF (ID_VENDA, MOD, SERIE, NNF, CSTAT, DATA_EMISSAO, HORA_EMISSAO, FINNFE, TPNF, "
                     "VPROD, VDESC, VSEG, VFRETE, VOUTRO, VST, VNF, ID_CLIENTE, CHAVE, NPROT, XMOTIVO, XML) VALUES "
                     "(:V, :MD, 1, :NN, :ST, :DIA, :HORA, 1, 1, :TOTAL, 0, 0, 0, 0, 0, "
                     ":TOTAL, :C, :CH, '141' || LPAD(:NN, 12, '0'), 'Autorizado o uso da NF-e', %10); END "
                     "I = I + 1; END END")
                       .arg(primeira)
                       .arg(ultima)
                       .arg(t.dias)
                       .arg(t.vendas)
                       .arg(inicio.toString(Qt::ISODate))
                       .arg(inicioAberturas)
                       .arg(t.clientes)
                       .arg(Produtos)
                       .arg(cadaNota)
                       .arg(xml));
        // Ends the batch's transaction, so the work held open never exceeds one batch.
        dm->Transacao().commit();
        std::fprintf(stderr, "%s: %d de %d vendas\r", t.nome, ultima, t.vendas);
    }
    // The progress messages return to the start of the same line; this moves past it before
    // anything else is printed.
    std::fprintf(stderr, "\n");
    // fresh statistics for every index, as a store's sweep and backup would leave them
    executa(q, S("EXECUTE BLOCK AS DECLARE N VARCHAR(63); BEGIN FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
                 "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :N DO EXECUTE STATEMENT 'SET STATISTICS INDEX \"' || "
                 ":N || '\"'; END"));
    // Completes the generation; after it the constructor can write the marker.
    dm->Transacao().commit();
}
