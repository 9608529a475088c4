<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>AnalysisChoices</name>
    <message>
        <source>Размер</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Размер/2</source>
        <translation>Size/2</translation>
    </message>
    <message>
        <source>Размер/4</source>
        <translation>Size/4</translation>
    </message>
    <message>
        <source>Размер/8</source>
        <translation>Size/8</translation>
    </message>
    <message>
        <source>Размер/16</source>
        <translation>Size/16</translation>
    </message>
    <message>
        <source>Размер/32</source>
        <translation>Size/32</translation>
    </message>
    <message>
        <source>Размер/64</source>
        <translation>Size/64</translation>
    </message>
</context>
<context>
    <name>AxisTicks</name>
    <message>
        <source> кГц</source>
        <translation> kHz</translation>
    </message>
    <message>
        <source> Гц</source>
        <translation> Hz</translation>
    </message>
    <message>
        <source> с</source>
        <translation> s</translation>
    </message>
    <message>
        <source>дБ</source>
        <translation>dB</translation>
    </message>
</context>
<context>
    <name>ByteSize</name>
    <message>
        <source> байт</source>
        <translation> bytes</translation>
    </message>
    <message>
        <source>КБ</source>
        <translation>KiB</translation>
    </message>
    <message>
        <source>МБ</source>
        <translation>MiB</translation>
    </message>
    <message>
        <source>ГБ</source>
        <translation>GiB</translation>
    </message>
    <message>
        <source>ТБ</source>
        <translation>TiB</translation>
    </message>
</context>
<context>
    <name>ExportExtent</name>
    <message>
        <source>Начало отрезка позже его конца!</source>
        <translation>The range starts after it ends!</translation>
    </message>
    <message>
        <source>На этом отрезке не начинается ни один кадр!</source>
        <translation>No frame starts in this range!</translation>
    </message>
    <message>
        <source>Видимую часть</source>
        <translation>The visible part</translation>
    </message>
    <message>
        <source>Всю запись</source>
        <translation>The whole recording</translation>
    </message>
    <message>
        <source>Отрезок времени…</source>
        <translation>A time range…</translation>
    </message>
    <message>
        <source>Что сохранить:</source>
        <translation>What to save:</translation>
    </message>
    <message>
        <source>С (с):</source>
        <translation>From (s):</translation>
    </message>
    <message>
        <source>По (с):</source>
        <translation>To (s):</translation>
    </message>
    <message>
        <source>Файл займёт около </source>
        <translation>The file will take about </translation>
    </message>
    <message>
        <source>, а на диске свободно только </source>
        <translation>, while the disk has only </translation>
    </message>
    <message>
        <source>. Выберите другой диск или отрезок покороче.</source>
        <translation>. Choose another disk or a shorter range.</translation>
    </message>
    <message>
        <source> (около </source>
        <translation> (about </translation>
    </message>
    <message>
        <source>Что сохранить (свободно на диске: </source>
        <translation>What to save (free on the disk: </translation>
    </message>
</context>
<context>
    <name>FileReport</name>
    <message>
        <source>Формат=</source>
        <translation>Format=</translation>
    </message>
    <message>
        <source>Каналов=</source>
        <translation>Channels=</translation>
    </message>
    <message>
        <source>Бит=</source>
        <translation>Bits=</translation>
    </message>
    <message>
        <source>Дискретизация=</source>
        <translation>Sampling rate=</translation>
    </message>
    <message>
        <source>Продолжительность (с)=</source>
        <translation>Duration (s)=</translation>
    </message>
    <message>
        <source>Длина (отсчётов)=</source>
        <translation>Length (samples)=</translation>
    </message>
    <message>
        <source>Канал=</source>
        <translation>Channel=</translation>
    </message>
    <message>
        <source>среднее</source>
        <translation>mean</translation>
    </message>
    <message>
        <source>Ограничено отсчётов=</source>
        <translation>Clipped samples=</translation>
    </message>
    <message>
        <source>Маркер1=</source>
        <translation>Tag1=</translation>
    </message>
    <message>
        <source>Маркер2=</source>
        <translation>Tag2=</translation>
    </message>
    <message>
        <source>Маркер3=</source>
        <translation>Tag3=</translation>
    </message>
    <message>
        <source>Маркер4=</source>
        <translation>Tag4=</translation>
    </message>
    <message>
        <source>Длина (байт)=</source>
        <translation>Length (bytes)=</translation>
    </message>
</context>
<context>
    <name>Loading</name>
    <message>
        <source>Чтение файла</source>
        <translation>Reading the file</translation>
    </message>
</context>
<context>
    <name>OutputFile</name>
    <message>
        <source>такой папки нет</source>
        <translation>there is no such folder</translation>
    </message>
    <message>
        <source>в пути есть файл там, где должна быть папка</source>
        <translation>the path has a file where a folder should be</translation>
    </message>
    <message>
        <source>нет прав на запись в эту папку</source>
        <translation>no permission to write to this folder</translation>
    </message>
    <message>
        <source>папка доступна только для чтения</source>
        <translation>the folder is read-only</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>Не удалось создать файл «</source>
        <translation>Could not create the file “</translation>
    </message>
    <message>
        <source>Не удалось записать файл «</source>
        <translation>Could not write the file “</translation>
    </message>
    <message>
        <source>»: </source>
        <translation>”: </translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Обзор (предварительный): </source>
        <translation>Overview (preliminary): </translation>
    </message>
    <message>
        <source>Расчёт: </source>
        <translation>Computing: </translation>
    </message>
    <message>
        <source>Обзор </source>
        <translation>Overview </translation>
    </message>
</context>
<context>
    <name>RawDataLoader</name>
    <message>
        <source>Введите частоту дискретизации</source>
        <translation>Enter the sampling rate</translation>
    </message>
    <message>
        <source>Частота (Гц)</source>
        <translation>Rate (Hz)</translation>
    </message>
</context>
<context>
    <name>Readout</name>
    <message>
        <source>Время: </source>
        <translation>Time: </translation>
    </message>
    <message>
        <source>Частота: </source>
        <translation>Frequency: </translation>
    </message>
    <message>
        <source> c</source>
        <translation> s</translation>
    </message>
    <message>
        <source> Гц</source>
        <translation> Hz</translation>
    </message>
    <message>
        <source>Уровень: </source>
        <translation>Level: </translation>
    </message>
    <message>
        <source> дБ</source>
        <translation> dB</translation>
    </message>
    <message>
        <source> · кадр </source>
        <translation> · frame </translation>
    </message>
    <message>
        <source> · бин </source>
        <translation> · bin </translation>
    </message>
    <message>
        <source>пик </source>
        <translation>peak </translation>
    </message>
</context>
<context>
    <name>RecentFiles</name>
    <message>
        <source>Файла «</source>
        <translation>The file “</translation>
    </message>
    <message>
        <source>» больше нет, он убран из списка недавних файлов.</source>
        <translation>” is gone; it has been removed from the recent files.</translation>
    </message>
</context>
<context>
    <name>SampleSource</name>
    <message>
        <source>Файл изменился на диске: </source>
        <translation>The file has changed on disk: </translation>
    </message>
    <message>
        <source>Не удалось открыть файл </source>
        <translation>Could not open the file </translation>
    </message>
    <message>
        <source>Не удалось прочитать файл </source>
        <translation>Could not read the file </translation>
    </message>
</context>
<context>
    <name>SoundFileLoader</name>
    <message>
        <source>Не удалось прочитать звуковой файл: </source>
        <translation>Could not read the sound file: </translation>
    </message>
    <message>
        <source>в файле нет ни одного канала</source>
        <translation>the file has no channels</translation>
    </message>
    <message>
        <source>ни одного отсчёта не прочитано</source>
        <translation>no samples could be read</translation>
    </message>
    <message>
        <source>Канал </source>
        <translation>Channel </translation>
    </message>
    <message>
        <source>Среднее всех каналов</source>
        <translation>Mean of all channels</translation>
    </message>
    <message>
        <source>Каналов в файле: </source>
        <translation>Channels in the file: </translation>
    </message>
    <message>
        <source>. Показать:</source>
        <translation>. Show:</translation>
    </message>
    <message>
        <source>Выбор канала</source>
        <translation>Choose a channel</translation>
    </message>
    <message>
        <source>файл повреждён или обрезан</source>
        <translation>the file is damaged or truncated</translation>
    </message>
</context>
<context>
    <name>SoundLibrary</name>
    <message>
        <source>формат файла не распознан</source>
        <translation>the file format is not recognised</translation>
    </message>
    <message>
        <source>система не дала прочитать файл</source>
        <translation>the system did not allow the file to be read</translation>
    </message>
    <message>
        <source>файл повреждён или обрезан</source>
        <translation>the file is damaged or truncated</translation>
    </message>
    <message>
        <source>кодировка звука в этом файле не поддерживается</source>
        <translation>the sound encoding of this file is not supported</translation>
    </message>
    <message>
        <source>не хватило памяти</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>в файле нет данных</source>
        <translation>the file holds no data</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>this is not a regular file</translation>
    </message>
    <message>
        <source>в файле неверное число каналов</source>
        <translation>the file has an invalid channel count</translation>
    </message>
</context>
<context>
    <name>TemporaryDecode</name>
    <message>
        <source>Недостаточно места во временной папке </source>
        <translation>Not enough space in the temporary folder </translation>
    </message>
    <message>
        <source>: нужно </source>
        <translation>: needed </translation>
    </message>
    <message>
        <source> МБ, свободно </source>
        <translation> MB, free </translation>
    </message>
    <message>
        <source> МБ</source>
        <translation> MB</translation>
    </message>
    <message>
        <source>: место кончилось, когда было записано </source>
        <translation>: space ran out after writing </translation>
    </message>
    <message>
        <source>Не удалось записать временный файл в папке </source>
        <translation>Could not write the temporary file in the folder </translation>
    </message>
    <message>
        <source>Не удалось создать временный файл в папке </source>
        <translation>Could not create a temporary file in the folder </translation>
    </message>
    <message>
        <source>в нём меньше отсчётов, чем записано</source>
        <translation>it holds fewer samples than were written</translation>
    </message>
    <message>
        <source>Не удалось прочитать временный файл: </source>
        <translation>Could not read the temporary file: </translation>
    </message>
    <message>
        <source>Не удалось узнать, сколько места во временной папке </source>
        <translation>Could not find out how much space is free in the temporary folder </translation>
    </message>
</context>
<context>
    <name>TimeInput</name>
    <message>
        <source>Время не может быть отрицательным!</source>
        <translation>The time cannot be negative!</translation>
    </message>
    <message>
        <source>«</source>
        <translation>“</translation>
    </message>
    <message>
        <source>» — не число секунд!</source>
        <translation>” is not a number of seconds!</translation>
    </message>
    <message>
        <source>Время за концом записи: она длится </source>
        <translation>The time is past the end of the recording, which lasts </translation>
    </message>
    <message>
        <source> c!</source>
        <translation> s!</translation>
    </message>
</context>
<context>
    <name>WavLoader</name>
    <message>
        <source>Файл не подходит по формату!</source>
        <translation>The file is not in a suitable format!</translation>
    </message>
</context>
<context>
    <name>WindowFunction</name>
    <message>
        <source>Прямоугольное</source>
        <translation>Rectangular</translation>
    </message>
    <message>
        <source>Ханна</source>
        <translation>Hann</translation>
    </message>
    <message>
        <source>Хэмминга</source>
        <translation>Hamming</translation>
    </message>
    <message>
        <source>Блэкмана</source>
        <translation>Blackman</translation>
    </message>
    <message>
        <source>Блэкмана–Харриса</source>
        <translation>Blackman–Harris</translation>
    </message>
    <message>
        <source>С плоской вершиной</source>
        <translation>Flat top</translation>
    </message>
</context>
<context>
    <name>ZoomLevel</name>
    <message>
        <source>Весь файл</source>
        <translation>Whole file</translation>
    </message>
</context>
<context>
    <name>spectrum::AudioPlayer</name>
    <message>
        <source>Устройство вывода звука не воспроизводит частоту дискретизации %1 Гц</source>
        <translation>The audio output cannot play the sampling rate of %1 Hz</translation>
    </message>
    <message>
        <source>Нет устройства вывода звука!</source>
        <translation>No audio output device!</translation>
    </message>
</context>
<context>
    <name>spectrum::LanguageMenu</name>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Язык сменится при следующем запуске программы.</source>
        <translation>The language will change the next time the program starts.</translation>
    </message>
</context>
<context>
    <name>spectrum::QtDialogs</name>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Папка</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>spectrum::RecentFilesMenu</name>
    <message>
        <source>Недавние файлы</source>
        <translation>Recent files</translation>
    </message>
</context>
<context>
    <name>spectrum::SliceWidget</name>
    <message>
        <source>0 дБ</source>
        <translation>0 dB</translation>
    </message>
</context>
<context>
    <name>spectrum::TForm1</name>
    <message>
        <source>Просмотр спектра</source>
        <translation>Spectrum Viewer</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Открыть аудио файл</source>
        <translation>Open audio file</translation>
    </message>
    <message>
        <source>Открыть файл данных</source>
        <translation>Open data file</translation>
    </message>
    <message>
        <source>Открыть другой аудио файл…</source>
        <translation>Open other audio file…</translation>
    </message>
    <message>
        <source>Сохранить изображение…</source>
        <translation>Save image…</translation>
    </message>
    <message>
        <source>Экспорт данных…</source>
        <translation>Export data…</translation>
    </message>
    <message>
        <source>Перейти к времени…</source>
        <translation>Go to time…</translation>
    </message>
    <message>
        <source>Размер FFT</source>
        <translation>FFT size</translation>
    </message>
    <message>
        <source>Сдвиг</source>
        <translation>Shift</translation>
    </message>
    <message>
        <source>Масштаб</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Экспорт данных</source>
        <translation>Export data</translation>
    </message>
    <message>
        <source>Нельзя экспортировать данные: частота дискретизации равна %1 Гц!</source>
        <translation>Cannot export the data: the sampling rate is %1 Hz!</translation>
    </message>
    <message>
        <source>Таблицы CSV (*.csv)</source>
        <translation>CSV tables (*.csv)</translation>
    </message>
    <message>
        <source>спектр</source>
        <translation>spectrum</translation>
    </message>
    <message>
        <source>Сохранить изображение</source>
        <translation>Save image</translation>
    </message>
    <message>
        <source>Изображения PNG (*.png)</source>
        <translation>PNG images (*.png)</translation>
    </message>
    <message>
        <source>Видимая часть не рассчитана, изображение не сохранено</source>
        <translation>The visible part is not computed; the image was not saved</translation>
    </message>
    <message>
        <source>Полоса частот</source>
        <translation>Frequency band</translation>
    </message>
    <message>
        <source>От и до, Гц:</source>
        <translation>From and to, Hz:</translation>
    </message>
    <message>
        <source>Полоса частот задаётся двумя числами, от и до, например 300-3400</source>
        <translation>A frequency band is given as two numbers, from and to, for example 300-3400</translation>
    </message>
    <message>
        <source>Перейти к времени</source>
        <translation>Go to time</translation>
    </message>
    <message>
        <source>Время (с):</source>
        <translation>Time (s):</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Окно</source>
        <translation>Window</translation>
    </message>
</context>
<context>
    <name>spectrum::ViewMenu</name>
    <message>
        <source>−%1 дБ</source>
        <translation>−%1 dB</translation>
    </message>
    <message>
        <source>Инверсная серая</source>
        <translation>Inverted grey</translation>
    </message>
    <message>
        <source>Серая</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>Вид</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Яркость</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Линейная</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Линейная ×%1</source>
        <translation>Linear ×%1</translation>
    </message>
    <message>
        <source>Логарифмическая (дБ)</source>
        <translation>Logarithmic (dB)</translation>
    </message>
    <message>
        <source>Нижний предел</source>
        <translation>Floor</translation>
    </message>
    <message>
        <source>Палитра</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>Полоса частот…</source>
        <translation>Frequency band…</translation>
    </message>
    <message>
        <source>Вся полоса</source>
        <translation>Whole band</translation>
    </message>
    <message>
        <source>Шкалы</source>
        <translation>Scales</translation>
    </message>
    <message>
        <source>Столбец на точку экрана</source>
        <translation>One column per screen pixel</translation>
    </message>
    <message>
        <source>Частотная шкала</source>
        <translation>Frequency scale</translation>
    </message>
    <message>
        <source>Логарифмическая</source>
        <translation>Logarithmic</translation>
    </message>
    <message>
        <source>Мел</source>
        <translation>Mel</translation>
    </message>
    <message>
        <source>Срез спектра</source>
        <translation>Spectrum slice</translation>
    </message>
</context>
</TS>
