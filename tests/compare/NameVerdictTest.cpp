// The verdict on names against a table of name pairs from a fuel station's goods: drinks,
// snacks, coffee and tea, tobacco, motor oils and car fluids, accessories, the shop's fresh
// food. A pair of different articles must never pass for one article; of the pairs that are
// one article, those the rules do not recognise are marked as such, so that the rate of
// recognition is stated by the table and a change of it shows here.
#include "compare/NameVerdict.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace parivox {
namespace {

// What the table expects of a pair. Same asks the rules to return true; Different and SameMissed
// both ask them to return false. The last two are kept apart for the tally: a SameMissed pair
// counts among the pairs of one article, so it lowers the printed rate, while a Different pair
// stays out of that rate.
enum TTruth { Same, Different, SameMissed };

// Filled by position in the table below: first name, second name, truth. The pointers refer to
// string literals, which live as long as the program, so nothing here is owned or freed.
struct TNamePair {
    // The rules never see this text as it stands: the test converts it with Utf8ToAnsi first, so a
    // new name should use only characters the ANSI code page has.
    const char* A; // UTF-8
    const char* B;
    // Set by hand, as the judgement the rules are measured against. When a change of the rules
    // makes them recognise a SameMissed pair, its test fails until the pair is marked Same here.
    TTruth Truth; // SameMissed: one article, which the rules leave as different articles
};

// Each row is judged on its own, so rows can be added or moved freely. Many names come back with
// several partners, which fixes both sides of a rule: 2 л equals 2000 мл but 1 л is not 1,5 л; a
// bare 0,5 is not 0,5 л; "газ." stands for "газированная", yet "газ" is not "негаз"; words may
// change places, but an extra word makes another article. A sign counts before a temperature (-20
// against 20), while the hyphen of 10W-40 may be dropped.
const TNamePair Pairs[] = {
    // Drinks.
    {"Квас хлебный Колос 1,5 л", "Квас  хлебный Колос 1.5л", Same},
    {"Квас хлебный Колос 1,5 л", "Квас хлебный Колос 0,5 л", Different},
    {"Кока-Кола 0,5л", "КОКА КОЛА 0.5 Л", Same},
    {"Кока-Кола 0,5л", "Кока-Кола Зеро 0,5л", Different},
    {"Кока-Кола 2 л", "Кока-Кола 2000 мл", Same},
    {"Кока-Кола 2 л", "Кока-Кола 2,0 L", Same},
    {"Кока-Кола 1 л", "Кока-Кола 1,5 л", Different},
    {"Coca-Cola 0.33 л ж/б", "Coca Cola 330 мл ж/б", Same},
    {"Pepsi 0,5 л", "Pepsi Лайт 0,5 л", Different},
    {"Пепси лайт 0,5 л", "Пепси 0,5 л", Different},
    {"Вода Бонаква газ. 0,5л", "Вода Бонаква газированная 0,5 л", Same},
    {"Вода Бонаква газ 0,5л", "Вода Бонаква негаз 0,5л", Different},
    {"Вода Бонаква газированная 0,5л", "Вода Бонаква негазированная 0,5л", Different},
    {"Вода мин. газ. Ессентуки 0,5", "Вода минеральная газированная Ессентуки 0,5", Same},
    {"Вода Святой Источник 1,5 л", "Вода Святой Источник 5 л", Different},
    {"Сок Добрый яблоко 1л", "Сок Добрый яблоко с мякотью 1л", Different},
    {"Сок Добрый яблоко 1л", "Сок Добрый апельсин 1л", Different},
    {"Сок Добрый мультифрукт 1 л", "СОК ДОБРЫЙ МУЛЬТИФРУКТ 1Л.", Same},
    {"Сок Добрый мультифр. 1 л", "Сок Добрый мультифрукт 1 л", Same},
    {"Сок \"Добрый\" яблоко 0,2 л", "Сок «Добрый» яблоко 0,2 л", Same},
    {"Сок J7 апельсин 0,97 л", "Сок J7 апельсин 970 мл", Same},
    {"Сок J7 апельсин 0,97 л", "Сок J7 апельсин 0,9 л", Different},
    {"Энергетик Red Bull 0,25 л", "Энергетик Red Bull 250 мл", Same},
    {"Энергетик Red Bull 0,25 л", "Энергетик Red Bull 0,355 л", Different},
    {"Энергетик Adrenaline Rush 0,449 л", "Энергетик Adrenaline Rush 449мл", Same},
    {"Энергетик Burn 0,5 л", "Энергетик Burn Яблоко-Киви 0,5 л", Different},
    {"Лимонад Черноголовка Тархун 0,5 л", "Лимонад Черноголовка Дюшес 0,5 л", Different},
    {"Лимонад Черноголовка Тархун 0,5 л", "Черноголовка Лимонад Тархун 0,5 л", Same},
    {"Пиво Жигули 4,9% 0,5 л", "Пиво Жигули 4.9 % 0,5л", Same},
    {"Пиво безалк. Балтика 0 0,5 л", "Пиво безалкогольное Балтика 0 0,5 л", Same},
    {"Пиво Балтика 3 0,5 л", "Пиво Балтика 7 0,5 л", Different},
    {"Пиво Балтика №3 0,5 л", "Пиво Балтика 3 0,5 л", Same},
    {"Молоко Простоквашино 2,5% 930 мл", "Молоко Простоквашино 3,2% 930 мл", Different},
    {"Молоко Простоквашино 2,5% 0,93 л", "Молоко Простоквашино 2.5% 930мл", Same},
    {"Молоко Простоквашино 2,5%", "Молоко Простоквашино 2,5", Different},
    {"Йогурт Актимель 100 г", "Йогурт Актимель 100 гр.", Same},
    {"Кефир Домик в деревне 1%", "Кефир Домик в деревне 3,2%", Different},
    {"Холодный чай Lipton лимон 0,5 л", "Чай холодный Lipton лимон 0,5л", Same},
    {"Холодный чай Lipton лимон 0,5 л", "Холодный чай Lipton персик 0,5 л", Different},
    {"Вода Аква Минерале 0,6 л", "Вода Aqua Minerale 0,6 л", SameMissed},
    {"Кола 0,5", "Кола 0,5 л", Different},
    {"Вода 19 л", "Вода 19 л бутыль", Different},
    {"Напиток 6х0,5 л", "Напиток 6*0,5л", Same},
    {"Напиток 6х0,5 л", "Напиток 12х0,5 л", Different},
    // Snacks and sweets.
    {"Чипсы Lays сметана и зелень 150г", "Чипсы Lay's сметана и зелень 150 г", Same},
    {"Чипсы Lays сметана и зелень 150г", "Чипсы Lays зелень и сметана 150г", Same},
    {"Чипсы Lays сметана и зелень 150г", "Чипсы Lays сметана и зелень 90г", Different},
    {"Чипсы Lays сметана и зелень 150г", "Чипсы Lays краб 150г", Different},
    {"Чипсы Pringles оригинал 165 г", "Чипсы Pringles оригинальные 165 г", SameMissed},
    {"Сухарики Кириешки бекон 40г", "Сухарики Кириешки бекон 40 гр", Same},
    {"Сухарики Кириешки бекон 40г", "Сухарики Кириешки холодец с хреном 40г", Different},
    {"Орешки Медведь арахис солёный 50г", "Орешки Медведь арахис соленый 50 г", Same},
    {"Семечки От Мартина 0,25 кг", "Семечки От Мартина 250 г", Same},
    {"Семечки От Мартина 250 г", "Семечки От Мартина 100 г", Different},
    {"Шоколад Аленка 100 г", "Шоколад Алёнка 100г.", Same},
    {"Шоколад Аленка 100 г", "Шоколад Аленка с орехом 100 г", Different},
    {"Шоколад мол. Милка 90 г", "Шоколад молочный Милка 90 г", Same},
    {"Шоколад молочный Милка 90 г", "Шоколад горький Милка 90 г", Different},
    {"Шок. батончик Сникерс 50,5г", "Шоколадный батончик Сникерс 50.5 г", Same},
    {"Батончик Сникерс 50,5 г", "Батончик Сникерс Супер 80 г", Different},
    {"Батончик Сникерс 50,5 г", "Батончик Сникерс 55 г", Different},
    {"Конф. Мишка косолапый 250 г", "Конфеты Мишка косолапый 250 г", Same},
    {"Конфеты Мишка косолапый 250 г", "Конфеты Мишка на севере 250 г", Different},
    {"Жев. резинка Orbit мята 13,6 г", "Жевательная резинка Orbit мята 13,6г", Same},
    {"Жев. резинка Orbit мята 13,6 г", "Жев. резинка Orbit арбуз 13,6 г", Different},
    {"Жевательная резинка Орбит мята", "Жевательная резинка Орбит мятная", SameMissed},
    {"Печенье Юбилейное 112 г", "Печенье Юбилейное 0,112 кг", Same},
    {"Печенье Юбилейное 112 г", "Печенье Юбилейное молочное 112 г", Different},
    {"Круассан 7 Days какао 65г", "Круассан 7Days какао 65 г", Same},
    {"Круассан 7 Days какао 65г", "Круассан 7 Days ваниль 65г", Different},
    {"Мороженое Магнат 80 г", "Мороженое Магнат 80 г лайт", Different},
    // Coffee and tea.
    {"Кофе Капучино 300 мл", "Кофе Капучино 0,3 л", Same},
    {"Кофе Капучино 0,3 л", "Кофе Капучино 0,4 л", Different},
    {"Кофе Американо 0,3", "Кофе Американо 0,4", Different},
    {"Кофе Американо 0,3", "Кофе Американо 0.3", Same},
    {"Кофе Латте 0,3 л", "Кофе Латте Карамель 0,3 л", Different},
    {"Кофе Якобс Монарх раств. 95 г", "Кофе Якобс Монарх растворимый 95 г", Same},
    {"Кофе Якобс Монарх 95 г", "Кофе Якобс Монарх 95 г раств.", Different},
    {"Кофе Якобс Монарх зерно 800 г", "Кофе Якобс Монарх молотый 800 г", Different},
    {"Кофе Nescafe Gold 3в1 20г", "Кофе Nescafe Gold 3 в 1 20 г", Same},
    {"Кофе Nescafe Gold 3в1", "Кофе Nescafe Gold 2в1", Different},
    {"Кофе MacCoffee 3в1", "Кофе МасСоffее 3в1", Same}, // Cyrillic М, а, С, о, е
    {"Чай Greenfield Голден Цейлон 25 пак", "Чай Greenfield Голден Цейлон 25пак.", Same},
    {"Чай Greenfield Голден Цейлон 25 пак", "Чай Greenfield Голден Цейлон 100 пак", Different},
    {"Чай Greenfield Голден Цейлон 25 пак", "Чай Greenfield Голден Цейлон 25 пакетиков", Same},
    {"Чай Greenfield Голден Цейлон 25 пак", "Чай Greenfield Голден Цейлон 25 шт", Different},
    {"Чай Липтон черн. 25 пак", "Чай Липтон черный 25 пак", Same},
    {"Чай Липтон черный 25 пак", "Чай Липтон зеленый 25 пак", Different},
    {"Чай черный с чабрецом", "Чай черный с чабрецом и мятой", Different},
    {"Чай зеленый стакан 0,4", "Чай зелёный стакан 0,4", Same},
    // Tobacco.
    {"Сигареты Winston Blue", "СИГАРЕТЫ WINSTON BLUE", Same},
    {"Сигареты Winston Blue", "Сигареты Winston Blue Superslims", Different},
    {"Сигареты Winston XS Blue", "Сигареты Winston XS Silver", Different},
    {"Сиг. Parliament Aqua Blue", "Сигареты Parliament Aqua Blue", Same},
    {"Сигареты LD Red", "Сигареты LD Red 100s", Different},
    {"Сигареты Ява Золотая классическая", "Сигареты Ява классическая Золотая", Same},
    {"Сигареты Ява Золотая", "Сигареты Ява Белое Золото", Different},
    {"Стики Heets Amber", "Стики Heets Turquoise", Different},
    {"Зажигалка Cricket", "Зажигалка Cricket мини", Different},
    // Motor oils and car fluids.
    {"Масло моторное Лукойл Люкс 10W-40 4л", "Масло моторное Лукойл Люкс 10W40 4 л", Same},
    {"Масло моторное Лукойл Люкс 10W-40 4л", "Масло моторное Лукойл Люкс 5W-40 4л", Different},
    {"Масло Mobil Super 10W-40 1л", "Масло Mobil Super 10W-40 4л", Different},
    {"Масло Shell Helix 10W-40", "Масло Shell Helix 0W-20", Different},
    {"Масло Лукойл Люкс п/с 10W-40", "Масло Лукойл Люкс синт. 10W-40", Different},
    {"Масло моторн. Лукойл Генезис 5W-30", "Масло моторное Лукойл Генезис 5W30", Same},
    {"Масло трансмиссионное ТАД-17 1л", "Масло трансмиссионное ТАП-15 1л", Different},
    {"Антифриз G12 красный 1кг", "Антифриз G12 зеленый 1кг", Different},
    {"Антифриз G12 красный 1кг", "Антифриз G11 красный 1кг", Different},
    {"Антифриз G12 красный 1кг", "Антифриз G12+ красный 1кг", Different},
    {"Антифриз G12+ красный 5 кг", "Антифриз G12 + красный 5кг", Same},
    {"Антифриз Felix 1 кг", "Антифриз Felix 1000 г", Same},
    {"Тосол А-40М 1кг", "Тосол А-65М 1кг", Different},
    {"Стеклоомыватель -20 4л", "Стеклоомыватель -30 4л", Different},
    {"Стеклоомыватель -20°С 4л", "Стеклоомыватель -20 4 л", SameMissed},
    {"Стеклоомыватель -20°С 4л", "Стеклоомыватель -20 °C 4 л", Same},
    {"Стеклоомыватель -20 4л", "Стеклоомыватель 20 4л", Different},
    {"Стеклоомыватель летний 4л", "Стеклоомыватель зимний 4л", Different},
    {"Жидкость тормозная DOT-4 0,5л", "Жидкость тормозная DOT-3 0,5л", Different},
    {"Жидкость тормозная DOT-4 0,5л", "Тормозная жидкость DOT 4 500 мл", Same},
    {"Дистиллированная вода 5 л", "Вода дистиллированная 5л.", Same},
    {"Бензин АИ-92", "Бензин АИ-95", Different},
    {"Бензин АИ-92", "Бензин Аи92", Same},
    {"Дизельное топливо ДТ-З", "Дизельное топливо ДТ-Л", Different},
    {"Газ пропан-бутан", "Газ пропан бутан", Same},
    {"Присадка в масло 250мл", "Присадка в масло 250 мл", Same},
    {"Очиститель карбюратора 520 мл", "Очиститель инжектора 520 мл", Different},
    {"Автошампунь 1 л", "Автошампунь 1 кг", Different},
    // Accessories.
    {"Лампа H4 12V 60/55W", "Лампа H4 24V 75/70W", Different},
    {"Лампа H4 12V 60/55W", "Лампа Н4 12 В 60/55 W", Same},
    {"Лампа H7 12V 55W", "Лампа H4 12V 55W", Different},
    {"Лампа W5W 12V", "Лампа W5W 24V", Different},
    {"Щетка стеклоочистителя 400мм", "Щетка стеклоочистителя 40 см", Same},
    {"Щетка стеклоочистителя 400мм", "Щетка стеклоочистителя 45 см", Different},
    {"Щетка стеклоочистителя 50 см", "Щетка стеклоочистителя 0,5 м", Same},
    {"Трос буксировочный 5 т", "Трос буксировочный 3 т", Different},
    {"Аккумулятор 60Ач", "Аккумулятор 60 Ah", Same},
    {"Аккумулятор 60Ач", "Аккумулятор 75Ач", Different},
    {"Батарейка AA 2 шт", "Батарейка AAA 2 шт", Different},
    {"Батарейки Duracell AA 4шт", "Батарейки Duracell AA 4 шт.", Same},
    {"Батарейки Duracell AA 4шт", "Батарейки Duracell AA 2шт", Different},
    {"Салфетки влажные 10 шт", "Салфетки влажные 20 шт", Different},
    {"Салфетки влажные 10 шт", "Салфетки влажные 10 штук", Same},
    {"Перчатки нитриловые 10 шт M", "Перчатки нитриловые 10 шт L", Different},
    {"Зарядное устройство USB 2A", "Зарядное устройство USB 1A", Different},
    {"Кабель USB Type-C 1м", "Кабель USB Type C 1 м", Same},
    {"Кабель USB Type-C 1м", "Кабель USB Type-C 2м", Different},
    {"Ароматизатор Ёлочка ваниль", "Ароматизатор Елочка Ваниль", Same},
    {"Ароматизатор Ёлочка ваниль", "Ароматизатор Ёлочка новая машина", Different},
    {"Пакет-майка", "Пакет майка", Same},
    {"Пакет-майка", "Пакетмайка", Same},
    {"Пакет майка большой", "Пакет майка малый", Different},
    {"Огнетушитель ОП-2", "Огнетушитель ОП-4", Different},
    {"Аптечка автомобильная", "Аптечка автомоб.", Same},
    {"Знак аварийной остановки", "Знак аварийной остановки усиленный", Different},
    {"Термокружка 0,45 л", "Термокружка 450 мл", Same},
    {"Термокружка 0,45 л", "Термокружка 0,5 л", Different},
    // The shop's fresh food.
    {"Чиз-бургер", "Чиз бургер", Same},
    {"Чиз-бургер", "Чизбургер", Same},
    {"Чизбургер двойной", "Двойной чиз-бургер", Same},
    {"Чизбургер", "Гамбургер", Different},
    {"Хот-дог Французский", "Хот-дог", Different},
    {"Хот-дог Датский", "Хот дог Датский", Same},
    {"Сэндвич с курицей", "Сэндвич с ветчиной", Different},
    {"Сэндвич с курицей", "Сэндвич с курицей и сыром", Different},
    {"Сэндвич с курицей 180 г", "Сэндвич с курицей 0,18 кг", Same},
    {"Пирожок с картофелем", "Пирожок с капустой", Different},
    {"Пирожок с картоф.", "Пирожок с картофелем", Same},
    {"Салат Цезарь 200г", "Салат Цезарь с креветками 200г", Different},
    {"Салат \"Цезарь\" 200 г", "Салат Цезарь, 200г", Same},
    {"Шаурма куриная", "Шаурма куриная XL", Different},
    {"Блинчик с творогом 150 г", "Блинчик с творогом 150 гр.", Same},
    {"Пицца Пепперони 25 см", "Пицца Пепперони 30 см", Different},
    {"Пицца Пепперони 25 см", "Пицца Пепперони 250 мм", Same},
    {"Сосиска в тесте", "Сосиска в тесте с сыром", Different},
    // Near misses: a word, a package, a size or a unit apart.
    {"Кофе 3в1", "Кофе 3в1 крепкий", Different},
    {"Чай с сахаром", "Чай без сахара", Different},
    {"Сок Добрый 0,2", "Сок Добрый 0,2 л", Different},
    {"Пиво Балтика 0,5 ж/б", "Пиво Балтика 0,5 ст/б", Different},
    {"Пиво Балтика 0,45 л", "Пиво Балтика 0,5 л", Different},
    {"Пиво Балтика 0,45 л ж/б", "Пиво Балтика ж/б 450мл", Same},
    {"Носки черные 41-43", "Носки черные 44-46", Different},
    {"Кабель Lightning 1м", "Кабель micro USB 1м", Different},
    {"Зажигалка BIC J3", "Зажигалка BIC J6", Different},
    {"Лампа H1 12V 55W", "Лампа H1 12V 100W", Different},
    {"Мед цветочный 250 г", "Мед цветочный 250 мл", Different},
    {"Сигареты Kent Nanotek 2.0", "Сигареты Kent Nanotek", Different},
    {"Сигареты Kent Nanotek 2.0", "СИГАРЕТЫ KENT NANOTEK 2,0", Same},
    {"Омыватель -25 5л", "Омыватель -25°С 5 л", SameMissed},
    {"Омыватель -25 5л", "Омыватель -25 4л", Different},
    {"Ключ рожковый 10х12", "Ключ рожковый 10x12", Same},
    {"Ключ рожковый 10х12", "Ключ рожковый 12х13", Different},
    {"Вода питьевая 0,5 л", "Вода питьевая 0,5 л 12 шт", Different},
    // Nothing to tell by: punctuation alone is no article.
    {"-", ".", Different},
    {"???", "***", Different},
};

// Judges each pair in both orders, compares the answer with the table's mark and tallies the
// result. The checks are EXPECT, not ASSERT, so one wrong pair does not hide the others: a single
// run after a change of the rules lists every pair it moved and still prints the rate.
TEST(NameVerdict, PairsOfStationGoodsNames)
{
    // same counts the pairs marked Same and SameMissed, recognised those of them that the rules
    // call one article, and different the rest. recognised can therefore never exceed same.
    int same = 0, recognised = 0, different = 0;
    for (const TNamePair& pair : Pairs) {
        // Adds both names to any failure raised in this round of the loop; without it a failed
        // check would show only true against false. The untouched UTF-8 text is used, not the
        // converted bytes. The first name is wrapped in std::string because two char pointers
        // cannot be joined with +.
        SCOPED_TRACE(std::string(pair.A) + " | " + pair.B);
        // SameArticle is given ANSI text, as the names of an export are, so both names are
        // converted before the verdict. The converted copies serve both orders of the call.
        const std::string a = Utf8ToAnsi(pair.A);
        const std::string b = Utf8ToAnsi(pair.B);
        // Kept because three places need the answer: the check of the order, the check against the
        // mark and the tally.
        const bool called = SameArticle(a, b);
        // The table lists a pair one way round only, with the shortened word sometimes first
        // ("Пиво безалк.") and sometimes second ("Аптечка автомоб."). Swapping the arguments tests
        // the other way too, so a rule that expands a short word on one side only fails here.
        EXPECT_EQ(called, SameArticle(b, a)) << "the verdict depends on the order";
        // Only Same expects true. A Different pair called one article fails, and so does a
        // SameMissed pair that is now recognised: "Омыватель -25 5л" and "Омыватель -25°С 5 л"
        // must give false as long as they carry that mark. An improvement of the rules therefore
        // has to be entered in the table as well.
        EXPECT_EQ(pair.Truth == Same, called);
        // SameMissed takes the else branch with Same, since it is one article too. With three
        // Same, one SameMissed and two Different pairs, same ends at 4 and different at 2, and the
        // rate is 3 of 4, or 75%.
        if (pair.Truth == Different)
            ++different;
        else
            ++same;
        // The comparison binds tighter than the &&, and both tighter than the ?:, so this adds 1
        // or 0. A Different pair wrongly called one article adds nothing, which keeps such an
        // error from raising the rate; it is reported by the check above instead.
        recognised += pair.Truth != Different && called ? 1 : 0;
    }
    // Printed whether or not the test passes; no limit is set on the rate itself, as the marks
    // already hold each pair in place. The 100.0 comes first so that the division is done in
    // double: 9 of 10 gives 90, where whole numbers divided first would give 0. The table must
    // keep at least one pair of one article, or same would be zero here.
    std::printf("%d pairs: %d of %d pairs of one article recognised (%.0f%%), %d of different "
                "articles\n",
                same + different, recognised, same, 100.0 * recognised / same, different);
    // Every round of the loop adds one to exactly one of the two counters, so their sum is the
    // number of rows. The limit fails the test if the table is cut down so far that its rate would
    // say little.
    EXPECT_GE(same + different, 100);
}

// A block is one article only when every two of its names are.
TEST(NameVerdict, ABlockIsOneArticleWhenEveryTwoNamesAre)
{
    // Converts a list of literals as the pair test does and asks for one verdict on the whole
    // list. Going through NamesVerdict rather than SameArticle tests how the answers for single
    // pairs are combined.
    const auto verdict = [](std::vector<const char*> utf8) {
        // Built anew on each call, so no case sees names left by the one before.
        std::vector<std::string> names;
        // Keeps the order in which the case lists its names.
        for (const char* name : utf8)
            names.push_back(Utf8ToAnsi(name));
        return NamesVerdict(names);
    };
    // One volume written three ways: with a comma, with a dot in capitals and no space, and in
    // millilitres, where 1,5 л is 1500 мл. All three pairings have to match for this verdict.
    EXPECT_EQ(TNameVerdict::SameArticle,
              verdict({"Квас Колос 1,5 л", "КВАС КОЛОС 1.5Л", "Квас Колос 1500 мл"}));
    // The first two names still match each other, but 0,5 л differs from both. One matching pair
    // out of three is not enough, and a check that stopped after the first two names would get
    // this wrong.
    EXPECT_EQ(TNameVerdict::DifferentArticles,
              verdict({"Квас Колос 1,5 л", "КВАС КОЛОС 1.5Л", "Квас Колос 0,5 л"}));
    // "мол." may stand for either whole word, but "молочный" and "молоко" are two articles.
    EXPECT_EQ(TNameVerdict::DifferentArticles,
              verdict({"Шоколад мол. 90 г", "Шоколад молочный 90 г", "Шоколад молоко 90 г"}));
    // The smallest block that has a pair to compare: two names that differ in case alone.
    EXPECT_EQ(TNameVerdict::SameArticle, verdict({"Чай", "ЧАЙ"}));
    // The exact spelling is fixed here, so renaming a verdict's text fails the test even if the
    // enumerator stays. EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would
    // compare their addresses.
    EXPECT_STREQ("same_article", VerdictName(TNameVerdict::SameArticle));
    EXPECT_STREQ("different_articles", VerdictName(TNameVerdict::DifferentArticles));
}

} // namespace
} // namespace parivox
