/*
 * Checks the client, supplier and seller classes: first the setters on their own, then saving,
 * loading, searching and change logging against the database of BancoCadastros. Clients and
 * suppliers are filled through setters, which clean or refuse values; setAcao chooses between
 * insert and edit, and Salva writes the row. Results are mostly read back through a fresh object
 * or by SQL, so values left in the first object cannot hide a failed write. Edits start from
 * Carrega, so untouched fields keep their stored values. The tests rely on seeded rows: client 1,
 * supplier 1 and the seller GERENTE.
 */
#include "BancoCadastros.h"
#include "app/libConfig.h"
#include "testutil/Excecao.h"

#include "masterdata/libClientes.h"
#include "masterdata/libFornecedores.h"
#include "masterdata/libVendedores.h"

using Dialogos::Tipo;

namespace {

Currency M(const char *texto)
{
    return Currency::parseC(QString::fromLatin1(texto));
}

// Saves a new client and returns its ID, which is read only after Salva. UF PR is fixed here and
// some tests rely on it. Empty documents are stored as null, so several clients can go without one
// and not clash.
int salvaCliente(const QString &razao, const QString &cnpj, const QString &cpf, const QString &ie,
                 const QString &fone = QString())
{
    TCliente c;
    c.setAcao(acNovo);
    c.setIndIEDest(9);
    c.setRazao(razao);
    c.setCNPJ(cnpj);
    c.setCPF(cpf);
    c.setIE(ie);
    c.setFone1(fone);
    c.setNumero(QStringLiteral("10"));
    c.setUF(QStringLiteral("PR"));
    c.Salva();
    return c.ID();
}

} // namespace

TEST(PessoaSetters, NormalizamOuRecusamComoARegraDiz)
{
    TCliente c;
    c.setCPF(QStringLiteral("123.456.789-09"));
    EXPECT_EQ(c.CPF(), QStringLiteral("12345678909"));
    // A lone 0 counts as no document, and so does text without digits.
    c.setCPF(QStringLiteral("0"));
    EXPECT_EQ(c.CPF(), QString());
    c.setCNPJ(QStringLiteral("sem numero"));
    EXPECT_EQ(c.CNPJ(), QString());
    // Without punctuation 16 digits remain, and the trailing 99 is dropped.
    c.setCNPJ(QStringLiteral("11.222.333/0001-81 99"));
    EXPECT_EQ(c.CNPJ(), QStringLiteral("11222333000181")) << "cut to 14 digits";
    c.setNumero(QStringLiteral("   "));
    EXPECT_EQ(c.Numero(), QStringLiteral("S/N"));
    c.setNumero(QStringLiteral(" 12 "));
    EXPECT_EQ(c.Numero(), QStringLiteral("12"));

    c.setUF(QStringLiteral("SC"));
    // A UF that is not two characters long is ignored and the previous one stays. Case is not
    // corrected: pr is kept as given below.
    for (const char *recusada : {"P", "PRX", ""}) {
        c.setUF(QString::fromLatin1(recusada));
        EXPECT_EQ(c.UF(), QStringLiteral("SC")) << recusada;
    }
    c.setUF(QStringLiteral("pr"));
    EXPECT_EQ(c.UF(), QStringLiteral("pr"));

    c.setLimite(M("1000000"));
    // The ceiling itself is accepted, but 0.0001 more is ignored and the old limit stays. Zero is
    // no floor, so -5 goes in.
    c.setLimite(M("1000000.0001"));
    EXPECT_EQ(c.Limite(), M("1000000"));
    c.setLimite(M("-5"));
    EXPECT_EQ(c.Limite(), M("-5"));

    c.setIndIEDest(9);
    // Refused values raise nothing; the indicator simply stays at 9.
    for (int recusado : {0, 3, -2})
        c.setIndIEDest(recusado);
    EXPECT_EQ(c.IndIEDest(), 9);

    // cut by characters: 70 accented letters keep 60 of them, whole
    c.setRazao(QString(70, QChar(0x00C7)));
    // U+00C7 takes two bytes in UTF-8, so a cut at 60 bytes would keep only 30 letters.
    EXPECT_EQ(c.Razao(), QString(60, QChar(0x00C7)));
    c.setObs(QString(2000, QLatin1Char('x')));
    EXPECT_EQ(c.Obs().size(), 1024);
    c.setBairro(QStringLiteral("  CENTRO  "));
    EXPECT_EQ(c.Bairro(), QStringLiteral("CENTRO"));

    // The supplier does not follow all the client's rules: Bairro and Municipio keep their outer
    // spaces, Obs is not cut at 1024 and an indicator of 0 reads back as 0. Sharing the client's
    // setters would change what suppliers store.
    TFornecedor f;
    f.setBairro(QStringLiteral("  CENTRO  "));
    f.setMunicipio(QStringLiteral(" CURITIBA "));
    f.setComplemento(QStringLiteral("  SALA 2 "));
    f.setObs(QString(2000, QLatin1Char('x')));
    EXPECT_EQ(f.Bairro(), QStringLiteral("  CENTRO  "));
    EXPECT_EQ(f.Municipio(), QStringLiteral(" CURITIBA "));
    EXPECT_EQ(f.Complemento(), QStringLiteral("SALA 2"));
    EXPECT_EQ(f.Obs().size(), 2000);
    f.setIndIEDest(0);
    EXPECT_EQ(f.IndIEDest(), 0);
    f.setIndIEDest(1);
    EXPECT_EQ(f.IndIEDest(), 1);
}

TEST_F(BancoCadastros, ClienteNovoGuardaDocumentosVaziosComoNuloEDataDoServidor)
{
    TCliente c;
    c.setAcao(acNovo);
    c.setRazao(QStringLiteral("MARIA DA SILVA"));
    c.setCPF(QStringLiteral("529.982.247-25"));
    c.setUF(QStringLiteral("PR"));
    // This date does not reach the row: an insert takes the server's CURRENT_DATE, as the query
    // below checks.
    c.setDataCadatro(QDate(2001, 1, 1));
    c.setNascimento(QDate(1990, 6, 15));
    c.setLimite(M("250.5"));
    ASSERT_TRUE(c.Salva());
    ASSERT_GT(c.ID(), 1);
    const TParametros id{{QStringLiteral("ID"), c.ID()}};
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE ID = :ID AND CNPJ IS NULL AND IE IS NULL "
                                   "AND CPF = '52998224725' AND ATIVO AND DATA_CADASTRO = CURRENT_DATE"),
                    id),
              1);
    // An insert leaves nothing in the change log; only edits are recorded there.
    EXPECT_TRUE(auditoria().isEmpty());

    TCliente l;
    l.setID(c.ID());
    l.Carrega();
    EXPECT_EQ(l.Razao(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(l.Nascimento(), QDate(1990, 6, 15));
    EXPECT_EQ(l.Limite(), M("250.5"));
    EXPECT_EQ(l.DataCadatro(), QDate::currentDate());
    EXPECT_EQ(l.Numero(), QStringLiteral("S/N"));

    // a missing row: texts empty, "S/N", and the previous UF and indicator
    TCliente n;
    // Keeping SP and 1 agrees with the setters, which ignore an empty UF and an indicator of 0. An
    // object reused for several loads can therefore still carry the UF of an earlier one.
    n.setUF(QStringLiteral("SP"));
    n.setIndIEDest(1);
    n.setRazao(QStringLiteral("X"));
    n.setID(99999);
    n.Carrega();
    EXPECT_EQ(n.Razao(), QString());
    EXPECT_EQ(n.Numero(), QStringLiteral("S/N"));
    EXPECT_EQ(n.UF(), QStringLiteral("SP"));
    EXPECT_EQ(n.IndIEDest(), 1);
}

TEST_F(BancoCadastros, EdicaoDeClienteAuditaSoOTelefoneMudado)
{
    const int id = salvaCliente(QStringLiteral("JOSE"), QString(), QStringLiteral("52998224725"), QString(),
                                QStringLiteral("(41) 3333-4444"));
    TCliente c;
    c.setID(id);
    // Loading first leaves name, CPF and address unchanged on saving, so only the phone is logged.
    // Phones are kept as digits: (41) 3333-4444 appears as 4133334444.
    c.Carrega();
    c.setAcao(acEditar);
    c.setFone1(QStringLiteral("41 99999-0000"));
    ASSERT_TRUE(c.Salva());
    EXPECT_EQ(auditoria(), QStringList{QStringLiteral("CLIENTES.TEL1: 4133334444 -> 41999990000")});
    EXPECT_EQ(valor(QStringLiteral("SELECT IDENTIFICACAO FROM RELATORIO_ALTERACOES")).asString(),
              QStringLiteral("ID: %1, JOSE, CPF: 529.982.247-25, UF: PR").arg(id));

    // The second argument adds the UF, and an unknown ID gives an empty text rather than an error.
    EXPECT_EQ(TCliente().Resumo(1, true), QStringLiteral("CONSUMIDOR SEM CADASTRO, UF: PR"));
    EXPECT_EQ(TCliente().Resumo(1, false), QStringLiteral("CONSUMIDOR SEM CADASTRO"));
    EXPECT_EQ(TCliente().Resumo(987654, true), QString());
}

// O consumidor sem cadastro acompanha o estado salvo da empresa (o que o caixa
// mostra), e só ele.
TEST_F(BancoCadastros, ConsumidorSemCadastroAcompanhaOEstadoDaEmpresa)
{
    const int id = salvaCliente(QStringLiteral("JOSE"), QString(), QStringLiteral("52998224725"), QString(),
                                QStringLiteral("(41) 3333-4444"));
    TConfig config(pasta.path());
    config.setDataModulo(dm.get());
    config.setUFEmissor(QStringLiteral("SP"));
    EXPECT_EQ(TCliente().Resumo(1, true), QStringLiteral("CONSUMIDOR SEM CADASTRO, UF: SP"));
    // JOSE was saved with PR, the UF that client 1 also starts with, so an update wider than
    // client 1 would show here as SP.
    EXPECT_EQ(valor(QStringLiteral("SELECT UF FROM CLIENTES WHERE ID = :ID"), {{"ID", id}}).asString(),
              QStringLiteral("PR"));
}

TEST_F(BancoCadastros, ClienteComDocumentosRepetidosNaoGravaNada)
{
    salvaCliente(QStringLiteral("A"), QStringLiteral("11222333000181"), QString(), QStringLiteral("123"));
    TCliente c;
    c.setAcao(acNovo);
    c.setRazao(QStringLiteral("B"));
    c.setCNPJ(QStringLiteral("11222333000181"));
    c.setIE(QStringLiteral("123"));
    EXPECT_EXCECAO_INICIA(ErroBanco, c.Salva(), QStringLiteral("Erro ao salvar cliente!\r"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE RAZAO = 'B'")), 0);
    EXPECT_TRUE(c.ValorJaExiste(QStringLiteral("CNPJ"), QStringLiteral("11222333000181"), 0, acNovo));
    // Blank text does not count as a taken value, in line with empty documents being stored as
    // null.
    EXPECT_FALSE(c.ValorJaExiste(QStringLiteral("CNPJ"), QStringLiteral("  "), 0, acNovo));
}

// A document already registered reaches the operator in Portuguese, naming the
// fields that clash, with neither the statement nor the engine's English; and the
// refused client uses up no number: the next one gets the following code.
TEST_F(BancoCadastros, DocumentoRepetidoEDitoPeloNomeDoCampoESemPularCodigo)
{
    // Each case holds the first client's documents and the exact text for the operator. The first
    // clashes in two fields and needs the plural sentence, the second in one.
    const struct {
        const char *cnpj, *cpf, *ie, *texto;
    } casos[] = {
        {"11222333000181", "", "123",
         "Os valores informados em CNPJ e Inscrição Estadual (CNPJ 11222333000181, Inscrição Estadual 123) já estão em "
         "uso em outro registro."},
        {"", "52998224725", "", "O valor informado em CPF (52998224725) já está em uso em outro registro."},
    };
    // The cases share one database, so the first one's rows are still there in the second. They do
    // not interfere, because the documents differ and B must not be stored.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const int primeiro = salvaCliente(QStringLiteral("A"), QString::fromLatin1(c.cnpj), QString::fromLatin1(c.cpf),
                                          QString::fromLatin1(c.ie));
        TCliente d;
        d.setAcao(acNovo);
        d.setRazao(QStringLiteral("B"));
        d.setCNPJ(QString::fromLatin1(c.cnpj));
        d.setCPF(QString::fromLatin1(c.cpf));
        d.setIE(QString::fromLatin1(c.ie));
        // Caught by hand because the exception has to pass through TextoParaOperador and the
        // result is compared whole, not just by its beginning.
        try {
            d.Salva();
            ADD_FAILURE() << "a repeated document was stored";
        } catch (const ErroBanco &e) {
            const QString operador = TextoParaOperador(e);
            EXPECT_EQ(operador, QStringLiteral("Erro ao salvar cliente!\r") + QString::fromUtf8(c.texto));
            for (const char *tecnico : {"INSERT", "CLIENTES", "violation", "Problematic", "SQL"})
                EXPECT_FALSE(operador.contains(QLatin1String(tecnico))) << tecnico;
        }
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE RAZAO = 'B'")), 0);
        // the next client takes the number right after
        EXPECT_EQ(salvaCliente(QStringLiteral("C"), QString(), QString(), QString()), primeiro + 1);
    }
}

TEST_F(BancoCadastros, BuscaDeClientesPelasRegrasDeDigitos)
{
    // The rows hold 4399 in different places: as the ID, at the start of the CPF or CNPJ, inside
    // the phone (4134399000) and in the name. SILVA E FILHOS has 399 in its CPF but not 4399, so
    // it must stay out.
    executa(QStringLiteral("INSERT INTO CLIENTES (ID, RAZAO, ATIVO) VALUES (4399, 'PELO ID', TRUE)"));
    salvaCliente(QStringLiteral("PELO CPF"), QString(), QStringLiteral("43990000000"), QString());
    salvaCliente(QStringLiteral("PELO CNPJ"), QStringLiteral("43990000000100"), QString(), QString());
    salvaCliente(QStringLiteral("PELO FONE"), QString(), QString(), QString(), QStringLiteral("41 3439-9000"));
    salvaCliente(QStringLiteral("LOJA 4399"), QString(), QString(), QString());
    salvaCliente(QStringLiteral("SILVA E FILHOS"), QString(), QStringLiteral("12399000000"), QString());
    const int apagado = salvaCliente(QStringLiteral("SILVA APAGADO"), QString(), QString(), QString());
    TCliente().AtivaDesativa(apagado, false);

    const auto nomes = [](const QString &busca, bool ativo = true) {
        TMemDataset d;
        TCliente().Busca(d, busca, ativo);
        QStringList r;
        for (d.primeiro(); !d.eof(); d.proximo())
            r << d.campo(QStringLiteral("RAZAO")).asString();
        return r;
    };
    // The rows are expected in order of name, not of ID or kind of match.
    EXPECT_EQ(nomes(QStringLiteral("4399")),
              (QStringList{QStringLiteral("LOJA 4399"), QStringLiteral("PELO CNPJ"), QStringLiteral("PELO CPF"),
                           QStringLiteral("PELO FONE"), QStringLiteral("PELO ID")}));
    EXPECT_EQ(nomes(QStringLiteral("silva")), QStringList{QStringLiteral("SILVA E FILHOS")});
    EXPECT_EQ(nomes(QStringLiteral("silva"), false), QStringList{QStringLiteral("SILVA APAGADO")});
    // An 11-digit CPF cannot hold 12 digits, but 439900000001 is the start of 43990000000100.
    EXPECT_EQ(nomes(QStringLiteral("439900000001")), QStringList{QStringLiteral("PELO CNPJ")}) << "12 digits: CNPJ and phones";
    EXPECT_TRUE(nomes(QStringLiteral("999999999999999")).isEmpty()) << "15 digits: names only";
    // a 10-digit number beyond the integer range cannot be an ID: the rest is searched
    EXPECT_EQ(nomes(QStringLiteral("4399000000")), (QStringList{QStringLiteral("PELO CNPJ"), QStringLiteral("PELO CPF")}));
}

TEST_F(BancoCadastros, CEPDoClienteMaisNovo)
{
    // Both clients share one CEP, and the one saved last, RS, must decide the answer.
    for (const char *uf : {"SC", "RS"}) {
        TCliente c;
        c.setAcao(acNovo);
        c.setRazao(QString::fromLatin1(uf));
        c.setUF(QString::fromLatin1(uf));
        c.setCEP(80000000);
        c.setMunicipio(QString::fromLatin1(uf) + QStringLiteral(" CIDADE"));
        c.Salva();
    }
    QString uf, municipio;
    TCliente().UFPorCEP(80000000, uf);
    TCliente().MunicipioPorCEP(80000000, municipio);
    EXPECT_EQ(uf, QStringLiteral("RS"));
    EXPECT_EQ(municipio, QStringLiteral("RS CIDADE"));
    // uf still holds RS from the call above. An unknown CEP must clear it, or the caller would
    // take the old value for an answer.
    TCliente().UFPorCEP(1, uf);
    EXPECT_EQ(uf, QString());
}

TEST_F(BancoCadastros, IDPorDocumentoSoCasaODocumentoExato)
{
    const int empresa = salvaCliente(QStringLiteral("EMPRESA"), QStringLiteral("11222333000181"), QString(),
                                     QStringLiteral("1234"));
    // a person whose CPF equals the first 11 digits of the company's CNPJ
    const int pessoa = salvaCliente(QStringLiteral("PESSOA"), QString(), QStringLiteral("11222333000"), QString());
    // no document, same IE number as the company
    const int semDoc = salvaCliente(QStringLiteral("SEM DOC"), QString(), QString(), QStringLiteral("5678"));
    const int semIE = salvaCliente(QStringLiteral("SEM IE"), QStringLiteral("99888777000166"), QString(), QString());

    // A result of 0 means no match. Punctuation in the document is ignored, and a given document
    // must match whole. The IE then rules a row out only when both sides have one and they differ.
    TCliente c;
    EXPECT_EQ(c.IDPorDocumento(QStringLiteral("11.222.333/0001-81"), QStringLiteral("1234")), empresa);
    EXPECT_EQ(c.IDPorDocumento(QStringLiteral("11222333000181"), QString()), empresa);
    EXPECT_EQ(c.IDPorDocumento(QStringLiteral("99888777000166"), QString()), semIE);
    EXPECT_EQ(c.IDPorDocumento(QStringLiteral("99888777000166"), QStringLiteral("42")), semIE)
        << "a row without IE still matches its document";
    EXPECT_EQ(c.IDPorDocumento(QStringLiteral("112.223.330-00"), QString()), pessoa);
    // an unrelated company: neither the CPF prefix nor the IE of another row may match
    EXPECT_EQ(c.IDPorDocumento(QStringLiteral("11222333000199"), QString()), 0);
    // 5678 is the IE of SEM DOC, but a document was given and no row has it, so the IE alone does
    // not count.
    EXPECT_EQ(c.IDPorDocumento(QStringLiteral("55444333000122"), QStringLiteral("5678")), 0);
    EXPECT_EQ(c.IDPorDocumento(QStringLiteral("11222333000181"), QStringLiteral("9999")), 0)
        << "same document, another registration";
    EXPECT_EQ(c.IDPorDocumento(QString(), QStringLiteral("5678")), semDoc) << "IE alone when there is no document";
    // With nothing to search for, rows that lack a document or an IE must not match.
    EXPECT_EQ(c.IDPorDocumento(QString(), QString()), 0);
}

TEST_F(BancoCadastros, FornecedorPadraoEdicaoEClonagem)
{
    TFornecedor f;
    f.setID(1);
    f.Carrega();
    EXPECT_EQ(f.Razao(), QStringLiteral("PADRAO"));
    EXPECT_EQ(f.Fantasia(), QStringLiteral("PADRAO"));
    EXPECT_EQ(f.Numero(), QStringLiteral("S/N"));
    EXPECT_EQ(f.UF(), QString());
    EXPECT_EQ(f.IndIEDest(), 0);

    f.setAcao(acEditar);
    f.setBairro(QStringLiteral(" VILA "));
    ASSERT_TRUE(f.Salva());
    // Only the district was set, yet two changes are logged: the stored number was empty, loading
    // turned it into S/N, and Salva wrote that back.
    EXPECT_EQ(auditoria(), (QStringList{QStringLiteral("FORNECEDORES.NUMERO:  -> S/N"),
                                        QStringLiteral("FORNECEDORES.BAIRRO:  -> VILA")}))
        << "the stored value is trimmed by the change log";
    EXPECT_EQ(valor(QStringLiteral("SELECT BAIRRO FROM FORNECEDORES WHERE ID = 1")).asString(), QStringLiteral(" VILA "));
    EXPECT_EQ(valor(QStringLiteral("SELECT FIRST 1 IDENTIFICACAO FROM RELATORIO_ALTERACOES")).asString(),
              QStringLiteral("ID: 1, PADRAO, CNPJ:")) << "(the change log trims the identification)";

    TFornecedor n;
    n.setAcao(acNovo);
    n.setIndIEDest(1);
    n.setRazao(QStringLiteral("DISTRIBUIDORA SUL"));
    n.setCNPJ(QStringLiteral("11.222.333/0001-81"));
    n.setIE(QStringLiteral("90.123.456-7"));
    n.setUF(QStringLiteral("PR"));
    n.setCodMunic(4106902);
    n.setCEP(80010000);
    n.setObs(QStringLiteral("entrega terça"));
    ASSERT_TRUE(n.Salva());
    EXPECT_EQ(n.IDPorDocumento(QStringLiteral("11222333000181"), QStringLiteral("901234567")), n.ID());

    TCliente c;
    // Returns the ID of the client created from the supplier. Loading it into another object shows
    // that the fields reached the table, with the IE already reduced to digits.
    const int id = c.ClonarFornecedor(n.ID());
    ASSERT_GT(id, 1);
    TCliente l;
    l.setID(id);
    l.Carrega();
    EXPECT_EQ(l.Razao(), QStringLiteral("DISTRIBUIDORA SUL"));
    EXPECT_EQ(l.CNPJ(), QStringLiteral("11222333000181"));
    EXPECT_EQ(l.IE(), QStringLiteral("901234567"));
    EXPECT_EQ(l.IndIEDest(), 1);
    EXPECT_EQ(l.CodMunic(), 4106902);
    EXPECT_EQ(l.CEP(), 80010000);
    EXPECT_EQ(l.Obs(), QStringLiteral("entrega terça"));

    TMemDataset d;
    EXPECT_EQ(TFornecedor().Busca(d, QStringLiteral("sul"), true), 1);
}

TEST_F(BancoCadastros, VendedoresRecusamNomeRepetido)
{
    TVendedor v;
    // The name is stored trimmed, so the plain ANA below is a repeat. A refused insert returns 0
    // and a refused change returns false, each with a notice the script must expect beforehand.
    const int ana = v.Insere(QStringLiteral("  ANA  "));
    ASSERT_GT(ana, 0);
    const int bia = v.Insere(QStringLiteral("BIA"));
    roteiro->espera(Tipo::Aviso, QStringLiteral("Já existe um vendedor com esse nome!"));
    EXPECT_EQ(v.Insere(QStringLiteral("ANA")), 0);
    // A seller's own row does not count as a repeat. Nothing changes here, so the log below holds
    // only the later change to BEATRIZ.
    EXPECT_TRUE(v.Altera(QStringLiteral("BIA"), bia)) << "its own name";
    roteiro->espera(Tipo::Aviso, QStringLiteral("Já existe um vendedor com esse nome!"));
    EXPECT_FALSE(v.Altera(QStringLiteral("ANA"), bia));
    EXPECT_TRUE(v.Altera(QStringLiteral("BEATRIZ"), bia));
    EXPECT_EQ(v.NomeVendedor(bia), QStringLiteral("BEATRIZ"));
    EXPECT_EQ(auditoria(), QStringList{QStringLiteral("VENDEDORES.NOME: BIA -> BEATRIZ")});

    // the seeded GERENTE is there too
    TMemDataset d;
    // Lista returns the number of rows and leaves the dataset on the seller whose ID is passed.
    EXPECT_EQ(v.Lista(d, true, bia), 3);
    EXPECT_EQ(d.campo(QStringLiteral("ID")).asInteger(), bia);
    v.AtivaDesativa(ana, false);
    // ANA is now inactive and missing from this list. BEATRIZ comes before GERENTE by name, so the
    // cursor rests there.
    EXPECT_EQ(v.Lista(d, true, ana), 2);
    EXPECT_EQ(d.campo(QStringLiteral("NOME")).asString(), QStringLiteral("BEATRIZ")) << "not found: the first row";
    EXPECT_EQ(v.Lista(d, false, 0), 1);
    EXPECT_EQ(d.campo(QStringLiteral("NOME")).asString(), QStringLiteral("ANA"));
}

TEST_F(BancoCadastros, AniversariantesDesteMesEDoSeguintePeloDiaEMes)
{
    const auto nasce = [&](const char *nome, const QDate &data) {
        TCliente c;
        c.setAcao(acNovo);
        c.setRazao(QString::fromLatin1(nome));
        c.setNascimento(data);
        c.Salva();
    };
    nasce("DEZEMBRO", QDate(1990, 12, 20));
    nasce("JANEIRO", QDate(2000, 1, 5));
    nasce("FEVEREIRO", QDate(1985, 2, 1));
    // 30 December falls in the month searched, so a filter on the month alone would list this
    // client.
    nasce("SEM DATA", TCliente().Nascimento()); // date 0 is 30/12/1899: not a birthday
    nasce("DEZEMBRO CEDO", QDate(2010, 12, 2));

    TMemDataset d;
    // The whole month counts: DEZEMBRO CEDO, on the 2nd, is listed although the reference date is
    // the 12th.
    TCliente().Aniversariantes(d, QDate(2026, 12, 12));
    QStringList r;
    for (d.primeiro(); !d.eof(); d.proximo())
        r << d.campo(QStringLiteral("RAZAO")).asString() + QLatin1Char(' ')
                 + QString::number(d.campo(QStringLiteral("IDADE")).asInteger());
    // The age is the reference year minus the birth year: 2026 - 2010 = 16, 2026 - 1990 = 36 and
    // 2026 - 2000 = 26. January sorts after December here, and FEVEREIRO lies beyond the following
    // month.
    EXPECT_EQ(r, (QStringList{QStringLiteral("DEZEMBRO CEDO 16"), QStringLiteral("DEZEMBRO 36"),
                              QStringLiteral("JANEIRO 26")}))
        << "December and, across the year's end, January";
}
