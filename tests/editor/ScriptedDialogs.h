#pragma once

#include "PlayerDialogs.h"

#include <deque>
#include <string>
#include <vector>

// A person's answers, given in advance: menu choices, chosen files and yes
// or no are taken in order (a menu without an answer is dismissed, a file
// dialog without one cancelled, a yes-no question without one answered no).
// Every question is kept.
class ScriptedDialogs : public PlayerDialogs
{
public:
    struct MenuItem
    {
        int id;
        std::string text;
        bool ticked;
        bool separator;
        std::string subMenuOf;
    };

    int chooseFromMenu (const juce::PopupMenu& menu, juce::Component* target) override
    {
        menus.push_back (items (menu, {}));
        menuTargets.push_back (target);
        if (duringQuestion)
            duringQuestion();
        if (menuAnswers.empty())
            return 0;
        const int id = menuAnswers.front();
        menuAnswers.pop_front();
        return id;
    }

    juce::Array<juce::File> chooseFiles (const FileQuestion& question) override
    {
        fileQuestions.push_back (question);
        if (duringQuestion)
            duringQuestion();
        if (fileAnswers.empty())
            return {};
        auto files = fileAnswers.front();
        fileAnswers.pop_front();
        return files;
    }

    bool askYesNo (const YesNoQuestion& question) override
    {
        yesNoQuestions.push_back (
            (question.title + ": " + question.message + " [" + question.yes + "/" + question.no + "]").toStdString());
        if (duringQuestion)
            duringQuestion();
        if (yesNoAnswers.empty())
            return false;
        const bool yes = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return yes;
    }

    void showAlert (const juce::String& title, const juce::String& message) override
    {
        alerts.push_back ((title + ": " + message).toStdString());
        if (duringQuestion)
            duringQuestion();
    }

    // The items of a menu, its submenus' items after their submenu entry.
    static std::vector<MenuItem> items (const juce::PopupMenu& menu, const std::string& parent)
    {
        std::vector<MenuItem> list;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            list.push_back ({ item.itemID, item.text.toStdString(), item.isTicked, item.isSeparator, parent });
            if (item.subMenu != nullptr)
                for (const auto& sub : items (*item.subMenu, item.text.toStdString()))
                    list.push_back (sub);
        }
        return list;
    }

    std::deque<int> menuAnswers;
    std::deque<juce::Array<juce::File>> fileAnswers;
    std::deque<bool> yesNoAnswers;
    std::function<void()> duringQuestion; // runs while a question is open, as a modal loop would

    std::vector<std::vector<MenuItem>> menus;
    std::vector<juce::Component*> menuTargets;
    std::vector<FileQuestion> fileQuestions;
    std::vector<std::string> yesNoQuestions; // "title: message [yes/no]"
    std::vector<std::string> alerts;
};
