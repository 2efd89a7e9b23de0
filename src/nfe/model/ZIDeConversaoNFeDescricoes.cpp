// Printed description texts of the NF-e codes (DANFE and NFC-e receipt).
#include "nfe/model/ZIDeConversaoNFe.h"

#include <QMap>

namespace {

// Looks the code up with constFind, which adds no entry to the shared static tables, and hands
// back senao when the code has no text. The caller builds senao before the call, so it is made
// even when the code is found.
QString PorCodigo(const QMap<int, QString> &mapa, int codigo, const QString &senao)
{
    const auto it = mapa.constFind(codigo);
    return it != mapa.constEnd() ? *it : senao;
}

// Turns a code kept as text into the number the tables use as key. Spaces around it and leading
// zeros do not matter: " 04 " gives 4. Empty text or text with a stray character, such as "4A",
// gives 0; the colour and fuel tables that use this start at 1, so such input ends in their
// undefined text.
int InteiroOuZero(const QString &texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

QString FormaPagamentoToDescricao(TFormaPagamento v, const QString &xPag)
{
    // The free text of the note replaces the fixed one only for pagOutro; for another payment form
    // xPag is ignored, and a pagOutro without text goes on to the table.
    if (v == TFormaPagamento::pagOutro && !xPag.isEmpty())
        return xPag;
    // The entries carry no code, so a text is tied to its enum value by its place in the list
    // alone. A new payment form must be inserted at the same position as in TFormaPagamento. Being
    // static, the list is built once, on the first call.
    static const QStringList d{
        QStringLiteral("Dinheiro"),
        QStringLiteral("Cheque"),
        QStringLiteral("Cartão de Crédito"),
        QStringLiteral("Cartão de Débito"),
        QStringLiteral("Cartão da Loja (Private Label)"),
        QStringLiteral("Vale Alimentação"),
        QStringLiteral("Vale Refeição"),
        QStringLiteral("Vale Presente"),
        QStringLiteral("Vale Combustível"),
        QStringLiteral("Duplicata Mercantil"),
        QStringLiteral("Boleto Bancário"),
        QStringLiteral("Deposito Bancário"),
        QStringLiteral("PIX - Dinâmico"),
        QStringLiteral("Transferência Bancária"),
        QStringLiteral("Programa Fidelidade"),
        QStringLiteral("Sem Pagamento"),
        QStringLiteral("Regime Especial NFF"),
        QStringLiteral("Outro"),
        QStringLiteral("PIX - Estático"),
        QStringLiteral("Crédito em Loja"),
        QStringLiteral("Falha de hardware do sistema emissor"),
        QStringLiteral("Pagamento Posterior")
    };
    return TabelaParaStr(v, d);
}

QString BandeiraCartaoToDescricao(TBandeiraCartao v)
{
    // Indexed directly by the enum's number, so the order here must follow TBandeiraCartao: 0
    // gives Visa and 27 gives Outros.
    static const QStringList nomes{"Visa", "MasterCard", "AmericanExpress", "Sorocred", "Diners Club", "Elo", "Hipercard", "Aura", "Cabal", "Alelo", "BanesCard", "CalCard", "Credz", "Discover", "GoodCard", "GreenCard", "Hiper", "JcB", "Mais", "MaxVan", "Policard", "RedeCompras", "Sodexo", "ValeCard", "Verocheque", "VR", "Ticket", "Outros"};
    const int i = int(v);
    // The range is checked first because at() must not be given an index outside the list. With 28
    // names, a value of 28 or -1 yields an empty string.
    return i >= 0 && i < nomes.size() ? nomes.at(i) : QString();
}

QString IndicadorProcessoToDescricao(TIndProc v)
{
    // These plain literals become QString through the const char constructor, which reads UTF-8,
    // so the source must stay saved in that encoding for the accents to print correctly.
    static const QStringList d{"SEFAZ", "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL", "SECEX / RFB", "CONFAZ", "OUTROS"};
    return TabelaParaTexto(v, d);
}

QString VeiculoTipoOperacaoToDescricao(TpcnTipoOperacao v)
{
    // The order is that of the enum, not of the printed digit: the entry that prints 0 stands
    // last, at position 3. Sorting the list by its digits would shift all four texts.
    static const QStringList d{"1-VENDA CONCESSIONÁRIA", "2-FAT. DIRETO CONS. FINAL", "3-VENDA DIRETA", "0-OUTROS"};
    return TabelaParaTexto(v, d);
}

QString VeiculoCondicaoToDescricao(TpcnCondicaoVeiculo v)
{
    // The printed digit is one more than the position: the first entry, at position 0, prints 1.
    static const QStringList d{"1-ACABADO", "2-INACABADO", "3-SEMI-ACABADO"};
    return TabelaParaTexto(v, d);
}

QString ArmaTipoToDescricao(TpcnTipoArma v)
{
    // Here printed digit and position agree, both starting at 0.
    static const QStringList d{"0-USO PERMITIDO", "1-USO RESTRITO"};
    return TabelaParaTexto(v, d);
}

QString VeiculoRestricaoToDescricao(int codigo)
{
    // A map instead of a list because the codes have a gap: after 4 comes 9. Codes 5 to 8 are
    // therefore not found and take the fallback.
    static const QMap<int, QString> m{
        {0, QStringLiteral("0-NÃO HÁ")},
        {1, QStringLiteral("1-ALIENAÇÃO FIDUCIÁRIA")},
        {2, QStringLiteral("2-RESERVA DE DOMICÍLIO")},
        {3, QStringLiteral("3-RESERVA DE DOMÍNIO")},
        {4, QStringLiteral("4-PENHOR DE VEÍCULOS")},
        {9, QStringLiteral("9-OUTRAS")}
    };
    // The fallback puts the number directly before the text, so code 5 prints "5NÃO DEFINIDO".
    return PorCodigo(m, codigo, QString::number(codigo) + QStringLiteral("NÃO DEFINIDO"));
}

QString VeiculoEspecieToDescricao(int codigo)
{
    // Keys are plain integers while the texts show two digits, so code 1 prints "01-PASSAGEIRO".
    // Code 0 is no entry and takes the fallback.
    static const QMap<int, QString> m{
        {1, QStringLiteral("01-PASSAGEIRO")},
        {2, QStringLiteral("02-CARGA")},
        {3, QStringLiteral("03-MISTO")},
        {4, QStringLiteral("04-CORRIDA")},
        {5, QStringLiteral("05-TRAÇÃO")},
        {6, QStringLiteral("06-ESPECIAL")},
        {7, QStringLiteral("07-COLEÇÃO")}
    };
    return PorCodigo(m, codigo, QString::number(codigo) + QStringLiteral("NÃO DEFINIDA"));
}

QString VeiculoTipoToDescricao(int codigo)
{
    // The codes run from 1 to 26 without a gap. The number inside each text is typed by hand and
    // not derived from the key, so both must be changed together.
    static const QMap<int, QString> m{
        {1, QStringLiteral("01-BICICLETA")},
        {2, QStringLiteral("02-CICLOMOTOR")},
        {3, QStringLiteral("03-MOTONETA")},
        {4, QStringLiteral("04-MOTOCICLETA")},
        {5, QStringLiteral("05-TRICICLO")},
        {6, QStringLiteral("06-AUTOMÓVEL")},
        {7, QStringLiteral("07-MICROONIBUS")},
        {8, QStringLiteral("08-ONIBUS")},
        {9, QStringLiteral("09-BONDE")},
        {10, QStringLiteral("10-REBOQUE")},
        {11, QStringLiteral("11-SEMI-REBOQUE")},
        {12, QStringLiteral("12-CHARRETE")},
        {13, QStringLiteral("13-CAMIONETA")},
        {14, QStringLiteral("14-CAMINHÃO")},
        {15, QStringLiteral("15-CARROÇA")},
        {16, QStringLiteral("16-CARRO DE MÃO")},
        {17, QStringLiteral("17-CAMINHÃO TRATOR")},
        {18, QStringLiteral("18-TRATOR DE RODAS")},
        {19, QStringLiteral("19-TRATOR DE ESTEIRAS")},
        {20, QStringLiteral("20-TRATOR MISTO")},
        {21, QStringLiteral("21-QUADRICICLO")},
        {22, QStringLiteral("22-CHASSI/PLATAFORMA")},
        {23, QStringLiteral("23-CAMINHONETE")},
        {24, QStringLiteral("24-SIDE-CAR")},
        {25, QStringLiteral("25-UTILITÁRIO")},
        {26, QStringLiteral("26-MOTOR-CASA")}
    };
    return PorCodigo(m, codigo, QString::number(codigo) + QStringLiteral("NÃO DEFINIDO"));
}

QString VeiculoCorToDescricao(const QString &codigo)
{
    // The code arrives as text here and is converted before the lookup, so "4" and "04" both find
    // "04-BRANCA".
    static const QMap<int, QString> m{
        {1, QStringLiteral("01-AMARELO")},
        {2, QStringLiteral("02-AZUL")},
        {3, QStringLiteral("03-BEGE")},
        {4, QStringLiteral("04-BRANCA")},
        {5, QStringLiteral("05-CINZA")},
        {6, QStringLiteral("06-DOURADA")},
        {7, QStringLiteral("07-GRENÁ")},
        {8, QStringLiteral("08-LARANJA")},
        {9, QStringLiteral("09-MARROM")},
        {10, QStringLiteral("10-PRATA")},
        {11, QStringLiteral("11-PRETA")},
        {12, QStringLiteral("12-ROSA")},
        {13, QStringLiteral("13-ROXA")},
        {14, QStringLiteral("14-VERDE")},
        {15, QStringLiteral("15-VERMELHA")},
        {16, QStringLiteral("16-FANTASIA")}
    };
    // The fallback repeats the text as received, not the converted number: "99" prints "99NÃO
    // DEFINIDA", and an empty code prints just "NÃO DEFINIDA".
    return PorCodigo(m, InteiroOuZero(codigo), codigo + QStringLiteral("NÃO DEFINIDA"));
}

QString VeiculoCombustivelToDescricao(const QString &codigo)
{
    // Covers 1 to 27 without a gap, looked up through InteiroOuZero like the colours, so both "2"
    // and "02" find gasoline.
    static const QMap<int, QString> m{
        {1, QStringLiteral("01-ÁLCOOL")},
        {2, QStringLiteral("02-GASOLINA")},
        {3, QStringLiteral("03-DIESEL")},
        {4, QStringLiteral("04-GASOGÊNIO")},
        {5, QStringLiteral("05-GÁS METANO")},
        {6, QStringLiteral("06-ELETRICO/F INTERNA")},
        {7, QStringLiteral("07-ELETRICO/F EXTERNA")},
        {8, QStringLiteral("08-GASOLINA/GNC")},
        {9, QStringLiteral("09-ÁLCOOL/GNC")},
        {10, QStringLiteral("10-DIESEL / GNC")},
        {11, QStringLiteral("11-VIDE CAMPO OBSERVAÇÃO")},
        {12, QStringLiteral("12-ÁLCOOL/GNV")},
        {13, QStringLiteral("13-GASOLINA/GNV")},
        {14, QStringLiteral("14-DIESEL/GNV")},
        {15, QStringLiteral("15-GÁS NATURAL VEICULAR")},
        {16, QStringLiteral("16-ÁLCOOL/GASOLINA")},
        {17, QStringLiteral("17-GASOLINA/ÁLCOOL/GNV")},
        {18, QStringLiteral("18-GASOLINA/ELÉTRICO")},
        {19, QStringLiteral("19-GASOLINA/ÁLCOOL/ELÉTRICO")},
        {20, QStringLiteral("20-GÁS/NATURAL/LIQUEFEITO")},
        {21, QStringLiteral("21-DIESEL/ELÉTRICO")},
        {22, QStringLiteral("22-HÍBRIDO")},
        {23, QStringLiteral("23-HÍBRIDO PLUG-IN")},
        {24, QStringLiteral("24-ELÉTRICO")},
        {25, QStringLiteral("25-CÉLULA COMBUSTÍVEL")},
        {26, QStringLiteral("26-HÍBRIDO/GÁS NATURAL VEICULAR")},
        {27, QStringLiteral("27-ETANOL/ELÉTRICO")}
    };
    return PorCodigo(m, InteiroOuZero(codigo), codigo + QStringLiteral("NÃO DEFINIDO"));
}

QString VeiculoVINToDescricao(const QString &codigo)
{
    // Exact, case-sensitive comparison without trimming: "r" or "R " does not match and ends in
    // the undefined text, which does not show the code.
    if (codigo == QLatin1String("R"))
        return QStringLiteral("R-REMARCADO");
    if (codigo == QLatin1String("N"))
        return QStringLiteral("N-NORMAL");
    return QStringLiteral("NÃO DEFINIDA");
}

QString ModalidadeFreteToDescricao(TpcnModalidadeFrete v, TpcnVersaoDF versao)
{
    // The two lists differ only in their first two texts; both must keep the same length and
    // order, since the same enum value is looked up in either. The last entry prints 9 but stands
    // at position 5.
    static const QStringList antes{"0 - EMITENTE", "1 - DEST/REM", "2 - TERCEIROS", "3 - PROP/REMT", "4 - PROP/DEST", "9 - SEM FRETE"};
    static const QStringList v400{"0 - REMETENTE", "1 - DESTINATARIO", "2 - TERCEIROS", "3 - PROP/REMT", "4 - PROP/DEST", "9 - SEM FRETE"};
    // Only ve400 selects the newer wording; all other versions share the earlier list.
    return TabelaParaTexto(v, versao == TpcnVersaoDF::ve400 ? v400 : antes);
}
